// A small file system in memory, mounted for one test, to meet a full or read-only disk for
// real. Mounting needs root (CAP_SYS_ADMIN); where it is refused, tests skip.
#pragma once

#include <cstddef>
#include <string>

namespace velmora::testing {

class SmallTmpfs {
  public:
    // Mounts a tmpfs of `bytes` on a fresh folder beneath the temporary home.
    explicit SmallTmpfs(std::size_t bytes = 64 * 1024);
    // Unmounts it, even while something still has a file open there.
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    // Why it is not mounted.
    const std::string& refusal() const { return refusal_; }
    const std::string& path() const { return path_; }

    // Takes every free byte with one file, "filler" in the root, until a write meets ENOSPC.
    // False when the disk did not fill.
    bool fill() const;
    // Makes the file system read-only in place.
    bool makeReadOnly() const;

  private:
    std::string path_;
    bool mounted_ = false;
    std::string refusal_;
};

}  // namespace velmora::testing

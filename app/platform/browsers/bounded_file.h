// A browser's file opened so that no file planted at its path can hold the reader: a link is
// not followed, a FIFO or device does not block, and no more than a cap is ever read, even
// from a file that grows while it is read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "app/platform/browsers/byte_source.h"

namespace velmora::app {

// What tells one version of a file from the next: a browser replaces its files by renaming a
// new one over them, which changes the inode even when size and time happen to agree.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

class BoundedFile final : public ByteSource {
  public:
    enum class Status {
        ok,
        missing,
        symbolicLink,
        notRegular,
        tooLarge,
        unreadable,
    };

    // Opens `path` and checks the opened descriptor: a regular file of at most `cap` bytes.
    BoundedFile(const std::string& path, std::uint64_t cap);
    ~BoundedFile() override;
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;

    // After opening; once next() has returned empty, also how the reading ended: tooLarge when
    // the file held more than the cap by then, unreadable when a read failed.
    Status status() const { return status_; }
    // The opened file's, as it was checked; zero when it could not be opened.
    const FileStamp& stamp() const { return stamp_; }

    // Blocks of the file while the status is ok; empty at the end or once it is not.
    std::string_view next() override;

  private:
    int fd_ = -1;
    Status status_ = Status::unreadable;
    FileStamp stamp_;
    std::uint64_t cap_ = 0;
    std::uint64_t read_ = 0;
    std::string buffer_;
};

}  // namespace velmora::app

// Temporary folders for benchmarks, so that a run never reads or writes the user's own files.
#pragma once

#include <string>

namespace velmora::bench {

// A fresh folder under the system's temporary folder, removed with all it holds when this ends.
// Aborts where none can be made: no figure would mean anything.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Points HOME and the XDG config, cache and data folders at folders made beneath `folder`, for
// this process and the programs it starts from now on.
void useHomeIn(const std::string& folder);

}  // namespace velmora::bench

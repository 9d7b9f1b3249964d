// Standard output reserved for the one thing this program prints.
#pragma once

#include <string_view>

namespace velmora::content_blocker {

// Takes standard output for this program's result: keeps a private copy of it and points
// descriptor 1 at standard error (or /dev/null), so that nothing a library prints can mix into
// the result. Also makes sure descriptors 0 to 2 are open, so that no file this program opens
// lands on one of them. Ignores SIGPIPE, so that a reader that goes away is an error to report
// rather than a silent death. Call once, first thing in main.
class StandardOutput {
  public:
    StandardOutput();
    ~StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Writes all of `bytes`. False when standard output was closed or a write failed.
    bool writeAll(std::string_view bytes);

  private:
    int fd_ = -1;
};

}  // namespace velmora::content_blocker

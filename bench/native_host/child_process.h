// A child process with pipes on its standard input and output, for timing the host.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::bench {

class ChildProcess {
  public:
    // Starts `argv` with `environment` (NAME=value entries); standard output goes to a pipe,
    // or to `outputFile` when given; standard input comes from a pipe, or `inputFile`.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::string& inputFile = {}, const std::string& outputFile = {});
    ~ChildProcess();

    bool write(std::string_view bytes);
    bool sendFramed(std::string_view message);
    // Sends the parts as one framed message without joining them first.
    bool sendFramedParts(const std::vector<std::string_view>& parts);
    std::optional<std::string> receiveFramed();
    // The child's peak resident memory so far; call while it still runs. -1 when unknown.
    long peakMemoryKiB() const;
    void closeInput();
    // Exit status; the child's resource use is in usage() afterwards.
    int wait();
    const rusage& usage() const { return usage_; }

  private:
    bool readExactly(char* out, std::size_t size);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool waited_ = false;
    rusage usage_{};
};

double nowSeconds();

}  // namespace velmora::bench

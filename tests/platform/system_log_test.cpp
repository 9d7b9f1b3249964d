// Error lines go to the system log, never to a standard stream: a helper's standard output
// is its message channel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/system_log.h"

namespace velmora::platform {
namespace {

// Points a standard stream at a pipe for one scope and hands back what was written to it.
class StreamCapture {
  public:
    explicit StreamCapture(int stream) : stream_(stream), saved_(dup(stream)) {
        if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) == 0) dup2(pipe_[1], stream_);
    }
    ~StreamCapture() { restore(); }

    std::string restore() {
        std::string written;
        if (saved_ < 0) return written;
        dup2(saved_, stream_);
        close(saved_);
        saved_ = -1;
        close(pipe_[1]);
        char buffer[256];
        ssize_t got;
        while ((got = read(pipe_[0], buffer, sizeof buffer)) > 0) written.append(buffer, got);
        close(pipe_[0]);
        return written;
    }

  private:
    int stream_;
    int saved_;
    int pipe_[2] = {-1, -1};
};

TEST(SystemLog, WritesNothingToStandardOutputOrError) {
    StreamCapture output(STDOUT_FILENO);
    StreamCapture error(STDERR_FILENO);
    logError("test", "a line for the system log");
    logError("", std::string(100000, 'x'));
    logError("nul", std::string("before\0after", 12));
    EXPECT_EQ(output.restore(), "");
    EXPECT_EQ(error.restore(), "");
}

}  // namespace
}  // namespace velmora::platform

// The framing layer on real descriptors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "extensions/native-host/message_channel.h"
#include "extensions/native-host/private_stdout.h"
#include "host_process.h"

namespace velmora::nativehost {
namespace {

using testing::frame;

// A descriptor that reads back `content`.
int descriptorWith(const std::string& content) {
    // A memfd is a real descriptor that holds all of the content at once, with no pipe buffer to
    // fill. The seek back to the start lets the reader see what was just written.
    const int fd = ::memfd_create("input", MFD_CLOEXEC);
    EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// The seek serves memfds; on a pipe it fails and does no harm, and the reading runs until every
// writer has closed.
std::string contentOf(int fd) {
    std::string content;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(n));
    return content;
}

TEST(MessageReaderTest, ReadsMessagesUntilTheEnd) {
    const std::string large(200 * 1024, 'x');
    // The empty frame counts as a message of its own, and "[1]" shows that the reader hands back
    // bodies without judging their JSON.
    const int fd = descriptorWith(frame("{}") + frame("") + frame(large) + frame("[1]"));
    MessageReader reader(fd);
    std::string_view message;
    using Result = MessageReader::Result;
    EXPECT_EQ(reader.next(message), Result::message);
    EXPECT_EQ(message, "{}");
    EXPECT_EQ(reader.next(message), Result::message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(reader.next(message), Result::message);
    EXPECT_TRUE(message == large);
    EXPECT_EQ(reader.next(message), Result::message);
    EXPECT_EQ(message, "[1]");
    EXPECT_EQ(reader.next(message), Result::end);
    // Once the input has ended, every later call keeps reporting the end.
    EXPECT_EQ(reader.next(message), Result::end);
    ::close(fd);
}

TEST(MessageReaderTest, TellsATornMessageFromTheEnd) {
    struct Case {
        const char* fault;
        std::string input;
    };
    // Each input stops partway: two of the four length bytes, a body cut after eight bytes, or an
    // oversized length followed by only three body bytes, so skipping runs out. Every one counts
    // as torn, never as a clean end or a message.
    const Case cases[] = {
        {"cut length taken for the end", std::string("\x02\x00", 2)},
        {"cut body taken for a message", frame("{\"action\":\"get\"}").substr(0, 8)},
        {"cut oversized body skipped",
         [] {
             const std::uint32_t length = kMaxIncomingMessageBytes + 1;
             return std::string(reinterpret_cast<const char*>(&length), 4) + "abc";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const int fd = descriptorWith(c.input);
        MessageReader reader(fd);
        std::string_view message;
        EXPECT_EQ(reader.next(message), MessageReader::Result::torn);
        ::close(fd);
    }
}

TEST(MessageReaderTest, TellsAReadErrorFromTheEnd) {
    // Input that cannot be read is a broken channel, not a browser that closed it cleanly.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Reading from a pipe's write end fails, and the reader must report that failure as torn.
    MessageReader reader(fds[1]);  // the end that cannot be read from
    std::string_view message;
    EXPECT_EQ(reader.next(message), MessageReader::Result::torn);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(MessageReaderTest, SkipsAnOversizedMessageAndGoesOn) {
    const std::uint32_t length = kMaxIncomingMessageBytes + 1;
    std::string input(reinterpret_cast<const char*>(&length), 4);
    // The body is one byte over the limit, and a valid frame follows it.
    input.append(length, 'z');
    input += frame("{}");
    const int fd = descriptorWith(input);
    // Frees the test's own copy once the descriptor holds the bytes, so two copies of the
    // oversized input are not kept.
    input.clear();
    input.shrink_to_fit();
    MessageReader reader(fd);
    std::string_view message;
    // The oversized body is skipped rather than returned, and the frame after it still reads
    // whole.
    EXPECT_EQ(reader.next(message), MessageReader::Result::oversized);
    EXPECT_EQ(reader.next(message), MessageReader::Result::message);
    EXPECT_EQ(message, "{}");
    EXPECT_EQ(reader.next(message), MessageReader::Result::end);
    ::close(fd);
}

TEST(WriteFramedMessageTest, WritesTheLengthInNativeOrder) {
    const int fd = ::memfd_create("output", MFD_CLOEXEC);
    ASSERT_TRUE(writeFramedMessage(fd, R"({"ok":true})"));
    ASSERT_TRUE(writeFramedMessage(fd, ""));
    // Compared with the test helper frame(), which writes the length in native byte order, as this
    // test's name requires.
    EXPECT_EQ(contentOf(fd), frame(R"({"ok":true})") + frame(""));
    ::close(fd);
}

TEST(PrivateStdoutTest, KeepsStrayOutputOutOfTheChannel) {
    int channel[2];
    int errors[2];
    ASSERT_EQ(::pipe(channel), 0);
    ASSERT_EQ(::pipe(errors), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child routes stdout and stderr into the two pipes, so the parent can see where
    // takePrivateStdout sends each kind of output.
    if (child == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        ::close(channel[0]);
        ::close(errors[0]);
        ::close(channel[1]);
        ::close(errors[1]);
        // From here on, anything written to stdout must land on stderr, while the returned
        // descriptor carries the channel.
        const int fd = takePrivateStdout();
        std::printf("stray text from a library\n");
        std::fflush(stdout);
        // Close-on-exec keeps programs the host starts from inheriting the channel. _exit leaves
        // the child's copy of the test framework untouched.
        const bool inherited = ::fcntl(fd, F_GETFD) & FD_CLOEXEC;
        ::_exit(fd > STDERR_FILENO && inherited && writeFramedMessage(fd, "{}") ? 0 : 1);
    }
    ::close(channel[1]);
    ::close(errors[1]);
    // The parent has closed its write ends, so once the child exits the reads below reach end of
    // input.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(contentOf(channel[0]), frame("{}"));
    EXPECT_EQ(contentOf(errors[0]), "stray text from a library\n");
    ::close(channel[0]);
    ::close(errors[0]);
}

}  // namespace
}  // namespace velmora::nativehost

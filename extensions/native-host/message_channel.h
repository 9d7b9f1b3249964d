// The browser's native-messaging framing: each message is a 4-byte length in native byte order
// followed by that many bytes of UTF-8 JSON, in both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::nativehost {

// Longer incoming messages are read and dropped, never held in memory.
inline constexpr std::size_t kMaxIncomingMessageBytes = 64u * 1024 * 1024;
// What browsers accept from a host.
inline constexpr std::size_t kMaxReplyBytes = 1024u * 1024;

// Reads framed messages from a descriptor, one at a time.
class MessageReader {
  public:
    enum class Result {
        // `message` holds the next message.
        message,
        // The next message was longer than kMaxIncomingMessageBytes; it has been skipped.
        oversized,
        // Input ended cleanly between two messages.
        end,
        // Input ended inside a message, or could not be read.
        torn,
    };

    explicit MessageReader(int fd);

    // Reads the next message; `message` then views it until the next call.
    Result next(std::string_view& message);

  private:
    // Fills `out` completely from the buffer and then the descriptor. False at end of input or
    // on a read error, with `filled` telling how much arrived.
    bool readExactly(char* out, std::size_t size, std::size_t& filled);
    // Drops `size` bytes of input. False when input ends first.
    bool skip(std::size_t size);
    // Refills the buffer. False at end of input or on a read error.
    bool refill();

    int fd_;
    // A read failed: input did not end, it broke.
    bool readFailed_ = false;
    std::vector<char> buffer_;
    // The current message: grows to the largest one read, and is never zero-filled first.
    std::unique_ptr<char[]> message_;
    std::size_t messageCapacity_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// Asks for a pipe buffer that holds a whole file chunk when `fd` is a pipe, so that a
// megabyte message crosses in one go rather than in sixteen hand-overs between the processes.
// Nothing happens when it is not a pipe or the system refuses.
void enlargePipeBuffer(int fd);

// Writes one framed message to `fd`. False when it could not be written completely.
bool writeFramedMessage(int fd, std::string_view message);

}  // namespace velmora::nativehost

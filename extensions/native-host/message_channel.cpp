/*
 * Reads and writes length-prefixed native messages on raw descriptors. MessageReader keeps one 64
 * KiB read buffer that serves headers, small bodies and skipped bytes, and reads large remainders
 * of a body directly into a message array that it reuses and grows across calls. begin_ and end_
 * mark the unread part of the buffer, and refill is only reached once they meet. next returns a
 * view into that array, so each call ends the previous view. writeFramedMessage sends header and
 * body together with writev, resuming after partial writes.
 */
#include "extensions/native-host/message_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora::nativehost {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr std::size_t kHeaderBytes = sizeof(std::uint32_t);

}  // namespace

// The 64 KiB buffer is allocated once here; message_ stays empty until the first body arrives.
MessageReader::MessageReader(int fd) : fd_(fd), buffer_(kBufferBytes) {}

bool MessageReader::refill() {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        // A signal-interrupted read is retried; any other failure stays recorded in readFailed_,
        // which next uses to report torn rather than end.
        if (n < 0 && errno == EINTR) continue;
        readFailed_ = readFailed_ || n < 0;
        if (n <= 0) return false;
        // Replacing the buffer contents loses nothing, because every caller reaches refill only
        // once begin_ has met end_.
        begin_ = 0;
        end_ = static_cast<std::size_t>(n);
        return true;
    }
}

bool MessageReader::readExactly(char* out, std::size_t size, std::size_t& filled) {
    filled = 0;
    // What the buffer already holds is served first; begin_ may equal end_, which makes this a
    // zero-byte copy.
    const std::size_t buffered = std::min(size, end_ - begin_);
    std::memcpy(out, buffer_.data() + begin_, buffered);
    begin_ += buffered;
    filled = buffered;
    // Large bodies go straight into their destination; small reads go through the buffer, so
    // that a burst of short messages costs one read call, not two per message.
    while (filled < size) {
        const std::size_t wanted = size - filled;
        // Example: after 10 KiB came from the buffer, a 1 MiB body still wants more than 64 KiB
        // and is read directly; a 4-byte header wants less and goes through refill.
        if (wanted >= buffer_.size()) {
            const ssize_t n = ::read(fd_, out + filled, wanted);
            if (n < 0 && errno == EINTR) continue;
            readFailed_ = readFailed_ || n < 0;
            if (n <= 0) return false;
            filled += static_cast<std::size_t>(n);
        } else {
            if (!refill()) return false;
            const std::size_t take = std::min(wanted, end_ - begin_);
            std::memcpy(out + filled, buffer_.data() + begin_, take);
            begin_ += take;
            filled += take;
        }
    }
    return true;
}

bool MessageReader::skip(std::size_t size) {
    while (size > 0) {
        if (begin_ == end_ && !refill()) return false;
        const std::size_t take = std::min(size, end_ - begin_);
        begin_ += take;
        size -= take;
    }
    return true;
}

MessageReader::Result MessageReader::next(std::string_view& message) {
    message = {};
    std::uint32_t length = 0;
    std::size_t filled = 0;
    if (!readExactly(reinterpret_cast<char*>(&length), kHeaderBytes, filled)) {
        // No header byte and no read error means the sender closed between messages; one to three
        // header bytes, or a failed read, mean torn.
        return filled == 0 && !readFailed_ ? Result::end : Result::torn;
    }
    // Skipping consumes the whole body so the stream stays aligned on the next header; input
    // ending during the skip makes it torn.
    if (length > kMaxIncomingMessageBytes) return skip(length) ? Result::oversized : Result::torn;
    // Grown as bytes arrive, so that a length the sender never follows up costs no memory.
    std::size_t have = 0;
    while (have < length) {
        // Example: length 200000 grows the array to 65536, then 131072, then 200000, each step
        // filled before the next; the array is kept, so a later message no longer than that needs
        // no allocation.
        const std::size_t grown = std::min<std::size_t>(length, std::max(2 * have, kBufferBytes));
        if (grown > messageCapacity_) {
            // Only the `have` bytes already read are carried over; the rest stays uninitialised
            // because readExactly overwrites it.
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            if (have > 0) std::memcpy(bigger.get(), message_.get(), have);
            message_ = std::move(bigger);
            messageCapacity_ = grown;
        }
        if (!readExactly(message_.get() + have, grown - have, filled)) return Result::torn;
        have = grown;
    }
    message = std::string_view(message_.get(), length);
    return Result::message;
}

void enlargePipeBuffer(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
    constexpr int kWantedBytes = 1024 * 1024;
    if (::fcntl(fd, F_GETPIPE_SZ) < kWantedBytes) ::fcntl(fd, F_SETPIPE_SZ, kWantedBytes);
}

bool writeFramedMessage(int fd, std::string_view message) {
    // The header holds 32 bits, so a longer body cannot be framed.
    if (message.size() > UINT32_MAX) return false;
    const auto length = static_cast<std::uint32_t>(message.size());
    // iovec takes non-const pointers; writev only reads through them.
    iovec parts[2] = {{const_cast<std::uint32_t*>(&length), kHeaderBytes},
                      {const_cast<char*>(message.data()), message.size()}};
    std::size_t remaining = kHeaderBytes + message.size();
    iovec* part = parts;
    int count = 2;
    while (remaining > 0) {
        const ssize_t n = ::writev(fd, part, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        remaining -= static_cast<std::size_t>(n);
        auto written = static_cast<std::size_t>(n);
        // Drops each part fully written: 2 bytes written leave the header part moved on by 2 with
        // length 2, and 6 bytes written before a 10-byte body drop the header and move the body on
        // by 2.
        while (count > 0 && written >= part->iov_len) {
            written -= part->iov_len;
            ++part;
            --count;
        }
        if (count > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + written;
            part->iov_len -= written;
        }
    }
    return true;
}

}  // namespace velmora::nativehost

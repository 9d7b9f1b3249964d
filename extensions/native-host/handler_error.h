// The failures of a native message, and a result that is either a value or one of them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace velmora::nativehost {

class HandlerError {
  public:
    enum class Kind {
        // A request field is missing, has the wrong type or an unaccepted value.
        badRequest,
        // A file token that is not a UUID string or whose transfer is gone.
        unknownToken,
        // A file-system, parser or serialiser failure, with its own text.
        system,
        // A value to store whose "get" reply would be longer than a browser takes.
        valueTooLarge,
    };

    // `field` is one of "action", "key", "value", "chunk", "token", "path", "target".
    static HandlerError badRequest(std::string_view field) {
        return {Kind::badRequest, "Invalid or missing field: " + std::string(field)};
    }
    static HandlerError unknownToken() {
        return {Kind::unknownToken, "Unknown or expired file token"};
    }
    static HandlerError system(std::string message) { return {Kind::system, std::move(message)}; }
    // A transfer whose file no longer holds exactly the chunks acknowledged.
    static HandlerError brokenTransfer() {
        return system(
            "The file transfer is broken: a failed chunk could not be taken back out of it");
    }
    static HandlerError valueTooLarge() {
        return {Kind::valueTooLarge,
                "Value too large: reading it back would exceed the 1 MiB reply limit"};
    }
    // `what` failed with errno `error`: "<what>: <the system's text for error>".
    static HandlerError fromErrno(std::string_view what, int error);

    Kind kind() const { return kind_; }
    // The text of the error reply and the log line.
    const std::string& message() const { return message_; }

  private:
    HandlerError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

    Kind kind_;
    std::string message_;
};

// A value, or the error that prevented it.
template <class T>
class Expected {
  public:
    Expected(T value) : content_(std::move(value)) {}
    Expected(HandlerError error) : content_(std::move(error)) {}

    bool ok() const { return content_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(content_); }
    T& value() { return std::get<0>(content_); }
    const HandlerError& error() const { return std::get<1>(content_); }

  private:
    std::variant<T, HandlerError> content_;
};

// Success without a value, or an error.
struct Done {};
using Status = Expected<Done>;
inline Status done() { return Done{}; }

}  // namespace velmora::nativehost

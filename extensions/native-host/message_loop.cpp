#include "extensions/native-host/message_loop.h"

#include <string>

#include "extensions/native-host/message_channel.h"
#include "extensions/native-host/message_json.h"
#include "extensions/native-host/native_message_handler.h"
#include "shared/json.h"

namespace velmora::nativehost {
namespace {

constexpr char kMessageTooLarge[] = "Message too large";
constexpr char kReplyTooLarge[] = "Reply too large";

// The reply as framed text, replaced by a small failure when it cannot be sent as it is.
std::string encodeReply(const Json& reply, NativeMessageHandler& handler) {
    auto text = dumpJson(reply);
    if (!text) text = dumpJson(handler.failureReply("The reply could not be written as JSON"));
    if (text->size() > kMaxReplyBytes) text = dumpJson(handler.failureReply(kReplyTooLarge));
    return std::move(*text);
}

}  // namespace

int runMessageLoop(int input, int output, NativeMessageHandler& handler) {
    MessageReader reader(input);
    std::string_view message;
    for (;;) {
        Json reply;
        switch (reader.next(message)) {
            case MessageReader::Result::end:
                return kExitInputEnded;
            case MessageReader::Result::torn:
                return kExitBrokenChannel;
            case MessageReader::Result::oversized:
                reply = handler.failureReply(kMessageTooLarge);
                break;
            case MessageReader::Result::message: {
                // Text that is no JSON object is handled as the empty message.
                auto parsed = parseMessage(message);
                reply = handler.handle(parsed ? *parsed : Json::object());
                break;
            }
        }
        if (!writeFramedMessage(output, encodeReply(reply, handler))) return kExitBrokenChannel;
    }
}

}  // namespace velmora::nativehost

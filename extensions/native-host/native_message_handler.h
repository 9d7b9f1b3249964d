// Answers one native message: reads and writes settings records, receives files into Downloads,
// shows files, opens the app and queues send requests for it.
#pragma once

#include "extensions/native-host/handler_error.h"
#include "shared/json.h"

namespace velmora::nativehost {

class HostEnvironment;

class NativeMessageHandler {
  public:
    explicit NativeMessageHandler(HostEnvironment& environment);

    // The reply to `message`: the action's reply, or {"ok": false, "error": text} with one
    // "Native message failed: <text>" log line. A message that is not a JSON object is the
    // empty message. Never throws.
    Json handle(const Json& message);

    // The reply of a successful request ({"ok": true} plus the action's keys), or the failure.
    // `message` must be an object.
    Expected<Json> dispatch(const Json& message);

    // Logs `error` and returns its reply.
    Json failureReply(const std::string& error);

  private:
    Expected<Json> get(const Json& message);
    Expected<Json> set(const Json& message);
    Expected<Json> fileBegin(const Json& message);
    Expected<Json> fileChunk(const Json& message);
    Expected<Json> fileEnd(const Json& message);
    Expected<Json> reveal(const Json& message);
    Expected<Json> openApp(const Json& message);
    Expected<Json> sendToApp(const Json& message);

    HostEnvironment& environment_;
};

}  // namespace velmora::nativehost

// The host's conversation with the browser: one framed reply per framed message, in order.
#pragma once

namespace velmora::nativehost {

class NativeMessageHandler;

inline constexpr int kExitInputEnded = 0;
// Input ended inside a message, could not be read, or a reply could not be written.
inline constexpr int kExitBrokenChannel = 1;

// Answers every message on `input` with one reply on `output` until input ends. A message
// longer than 64 MiB is skipped and answered {"ok": false, "error": "Message too large"}; a
// reply longer than 1 MiB is replaced by {"ok": false, "error": "Reply too large"}. Every
// message received before the end is answered first. Returns the process's exit status.
int runMessageLoop(int input, int output, NativeMessageHandler& handler);

}  // namespace velmora::nativehost

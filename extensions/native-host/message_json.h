// Reading a message's JSON quickly: file chunks carry megabytes of Base64 in one string, which
// the general parser reads a character at a time.
#pragma once

#include <optional>
#include <string_view>

#include "shared/json.h"

namespace velmora::nativehost {

// The object `text` holds, read in one pass over its top level: string values are copied in
// runs, any other value is handed to parseJson. Gives a value only when `text` is a JSON
// object this reader took in completely, and then exactly what parseJson(text) gives. None
// means "not read here" (another top-level kind, a byte-order mark, an error, anything
// unusual), not "invalid": the caller then asks parseJson.
std::optional<Json> readMessageObject(std::string_view text);

// The message `text` holds: readMessageObject, else parseJson.
std::optional<Json> parseMessage(std::string_view text);

}  // namespace velmora::nativehost

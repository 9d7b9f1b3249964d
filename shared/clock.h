// The current time in the two forms the records use.
#pragma once

namespace velmora {

// Milliseconds since 1970-01-01 00:00 UTC, with a fraction: the form of the records' times.
double millisecondsSince1970Now();

}  // namespace velmora

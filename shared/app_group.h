// Which shared suite a process uses. Every process of the group must come to the same answer.
#pragma once

#include <string>
#include <string_view>

namespace velmora::platform {
class DefaultsStore;
}

namespace velmora {

inline constexpr const char kBuiltInAppGroupIdentifier[] = "Q4ZT7MXR3K.com.quornest.velmora";
// The app's own preferences suite; also the shared suite's fallback.
inline constexpr const char kStandardSuiteName[] = "com.quornest.velmora";

// `configured`, unless it is empty, an unexpanded placeholder ("$(..."), or not usable as one
// folder name ("." , "..", contains "/" or NUL, longer than 255 bytes): then the built-in one.
std::string chooseAppGroupIdentifier(std::string_view configured);

// The identifier chosen from the build's configured value; worked out once per process.
const std::string& appGroupIdentifier();

// The suite named by appGroupIdentifier(); when it cannot be opened, the standard suite; when
// that cannot be opened either, a store private to this process. Made once, thread-safe.
platform::DefaultsStore& sharedDefaults();

// The app's own preferences ("com.quornest.velmora"), else a store private to this process.
platform::DefaultsStore& standardDefaults();

// Whether what is written to sharedDefaults() / standardDefaults() is kept where other
// processes and later runs read it: false when the suite fell back to a store private to this
// process, whose writes are lost when it ends.
bool sharedDefaultsAreKept();
bool standardDefaultsAreKept();

}  // namespace velmora

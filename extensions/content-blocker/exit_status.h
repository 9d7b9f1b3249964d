// The exit statuses of crumbgate, which callers may rely on.
#pragma once

namespace velmora::content_blocker {

// A rule list was written to standard output: the generated list, or the bundled list when the
// generated one could not be built (one error line in the system log then).
inline constexpr int kExitListWritten = 0;
// A rule list was chosen but standard output could not take all of it (closed, or the reader
// went away); what was written may be incomplete.
inline constexpr int kExitOutputFailed = 1;
// The bundled rule list (share/velmora/blockerList.json of this installation) is missing or
// unreadable: nothing was written to standard output and nothing was logged.
inline constexpr int kExitNoBundledList = 3;

}  // namespace velmora::content_blocker

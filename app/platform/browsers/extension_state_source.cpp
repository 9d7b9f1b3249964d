/*
 * Answers every query at once with no state, on the caller's thread, and ignores an empty
 * completion.
 */
#include "app/platform/browsers/extension_state_source.h"

namespace velmora::app {

void NoStateExtensionStateSource::stateOfContentBlocker(const std::string&, Completion completion) {
    if (completion) completion(std::nullopt);
}

void NoStateExtensionStateSource::stateOfExtension(const std::string&, Completion completion) {
    if (completion) completion(std::nullopt);
}

}  // namespace velmora::app

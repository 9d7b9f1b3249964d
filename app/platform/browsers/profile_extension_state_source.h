// The browsers' own word on the app's extensions, read from their profile folders.
#pragma once

#include <optional>
#include <string>

#include "app/platform/browsers/browser_profiles.h"
#include "app/platform/browsers/extension_identifiers.h"
#include "app/platform/browsers/extension_state_source.h"
#include "app/platform/browsers/serial_worker.h"

namespace velmora::app {

// Answers on a thread of its own, one question after another:
// - on in any profile that holds the extension: enabled, naming that browser;
// - held only where it is off, or held nowhere: disabled (naming the first browser holding it);
// - no ID configured, or no readable profile of a browser it has an ID for: no state.
// A content blocker is an extension like any other in these browsers.
class ProfileExtensionStateSource final : public ExtensionStateSource {
  public:
    // `profiles` must outlive the source.
    ProfileExtensionStateSource(BrowserProfiles& profiles, ExtensionIdentifierTable ids);

    void stateOfContentBlocker(const std::string& bundleIdentifier, Completion completion) override;
    void stateOfExtension(const std::string& bundleIdentifier, Completion completion) override;

    // The answer for one bundle, on the calling thread.
    std::optional<ExtensionState> stateNow(const std::string& bundleIdentifier);

  private:
    BrowserProfiles& profiles_;
    const ExtensionIdentifierTable ids_;
    // Last, so that its thread stops before the members it uses go.
    SerialWorker worker_;
};

}  // namespace velmora::app

// Asking the browser to show the settings of one of the app's extension bundles.
#pragma once

#include <string>

namespace velmora::app {

class BrowserIntegration {
  public:
    virtual ~BrowserIntegration() = default;
    // Asks the browser to show the settings of the bundle `bundleIdentifier`. Returns at once;
    // the outcome is not reported, since the app changes nothing either way.
    virtual void showExtensionSettings(const std::string& bundleIdentifier) = 0;
};

// No Linux browser can be told, by an identifier of ours, to show one extension's settings:
// its extension pages are named by ids the browser assigns, and opening a guessed address in
// whichever browser is the default could land anywhere. So this opens nothing.
class LinuxBrowserIntegration final : public BrowserIntegration {
  public:
    void showExtensionSettings(const std::string& bundleIdentifier) override;
};

}  // namespace velmora::app

// A browser stand-in for tests: records which extensions' settings it was asked to show.
#pragma once

#include <string>
#include <vector>

#include "app/platform/browsers/browser_integration.h"

namespace velmora::testing {

class FakeBrowserIntegration final : public app::BrowserIntegration {
  public:
    bool canShowExtensionSettings() override { return installed; }
    void showExtensionSettings(const std::string& bundleIdentifier) override {
        shown.push_back(bundleIdentifier);
    }

    // Whether a browser is there to be opened.
    bool installed = true;
    std::vector<std::string> shown;
};

}  // namespace velmora::testing

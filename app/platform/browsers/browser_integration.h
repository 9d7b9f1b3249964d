// Asking the browser to show the settings of one of the app's extension bundles.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/browsers/extension_identifiers.h"

namespace velmora::app {

class BrowserProfiles;
struct KnownBrowser;

// The name the app's own pages give each extension bundle, by bundle identifier, so that the
// page the browser opens speaks of the same thing.
using ExtensionTitleTable = std::map<std::string, std::string>;

class BrowserIntegration {
  public:
    virtual ~BrowserIntegration() = default;
    // Whether any browser is there to show an extension's settings; when not,
    // showExtensionSettings() does nothing and the views say why.
    virtual bool canShowExtensionSettings() = 0;
    // Asks the browser to show the settings of the bundle `bundleIdentifier`. Returns at once;
    // the outcome is not reported, since the app changes nothing either way.
    virtual void showExtensionSettings(const std::string& bundleIdentifier) = 0;
};

// Starts, detached and without a shell, the browser whose profile holds the extension (where
// it is off, when it is on somewhere else), else the user's default web browser when it is a
// known one, else the first known browser installed, on its extension page: about:addons for
// Firefox. The Chromium family opens no chrome:// address handed to it by another program, so
// it gets a page of ours that carries the address of the extension's entry to paste.
class LinuxBrowserIntegration final : public BrowserIntegration {
  public:
    using Starter = std::function<bool(const std::vector<std::string>& argv)>;

    // `profiles` must outlive this. `pageFolder` receives the pages for the Chromium family,
    // which name a bundle missing from `titles` by its identifier's last part.
    LinuxBrowserIntegration(BrowserProfiles& profiles, ExtensionIdentifierTable ids,
                            ExtensionTitleTable titles, std::vector<std::string> mimeappsFiles,
                            std::string pageFolder, Starter start = {});

    bool canShowExtensionSettings() override;
    void showExtensionSettings(const std::string& bundleIdentifier) override;

    // The command that showExtensionSettings() starts; none when no known browser is
    // installed. Without the page (it could not be written), the browser alone.
    std::optional<std::vector<std::string>> commandFor(const std::string& bundleIdentifier);

  private:
    BrowserProfiles& profiles_;
    const ExtensionIdentifierTable ids_;
    const ExtensionTitleTable titles_;
    const std::vector<std::string> mimeappsFiles_;
    const std::string pageFolder_;
    Starter start_;
};

// The path of the first of `browser`'s programs found on $PATH; empty when none is.
std::string installedProgram(const KnownBrowser& browser);

}  // namespace velmora::app

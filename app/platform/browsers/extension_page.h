// The page that takes the user to a Chromium-family browser's entry for an extension: those
// browsers open no chrome:// address that another program hands them, only what is typed or
// pasted into their address bar.
#pragma once

#include <optional>
#include <string>

namespace velmora::app {

struct KnownBrowser;

// The address of the extension's entry: chrome://extensions/?id=<id>, or the list of all
// extensions when `chromiumId` is empty.
std::string chromiumExtensionsAddress(const std::string& chromiumId);

// Writes the page for the extension titled `extensionTitle` (as the app's pages name it) into
// `folder` as extension-<fileKey>.html. The folder is made when missing and kept private to
// the user (0700, also when it was found otherwise); a link in place of the folder or of any
// file in it is never followed. Its file:// address, or none when it could not be written.
std::optional<std::string> writeExtensionPage(const std::string& folder,
                                              const KnownBrowser& browser,
                                              const std::string& fileKey,
                                              const std::string& extensionTitle,
                                              const std::string& chromiumId);

}  // namespace velmora::app

// The browsers whose profiles the app reads and which it can start on their extension pages.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace velmora::app {

enum class BrowserFamily { chromium, firefox };

struct KnownBrowser {
    // The browser's own name, as the user knows it and as texts show it.
    const char* name;
    BrowserFamily family;
    // The folder under the user's configuration folder that holds a Chromium-family browser's
    // profiles; empty for Firefox, whose profiles are listed in profiles.ini.
    const char* configFolder;
    // The commands that start it, in the order they are tried.
    std::vector<const char*> programs;
    // The desktop entries that stand for it as the default web browser.
    std::vector<const char*> desktopEntries;
};

// Chromium, Google Chrome and Firefox (ESR included), in that order.
std::span<const KnownBrowser> knownBrowsers();

// The browser called `name` in knownBrowsers(), or null.
const KnownBrowser* knownBrowserNamed(const std::string& name);

}  // namespace velmora::app

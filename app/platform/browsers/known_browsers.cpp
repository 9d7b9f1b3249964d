/*
 * Holds the fixed list of Chromium, Google Chrome and Firefox, each with the commands and desktop
 * entries that stand for it, and looks one up by its display name.
 */
#include "app/platform/browsers/known_browsers.h"

#include <array>

namespace velmora::app {

std::span<const KnownBrowser> knownBrowsers() {
    // Built once, on the first call; the span returned points into this static array, which lives
    // until the process ends.
    static const std::array<KnownBrowser, 3> browsers{{
        {"Chromium",
         BrowserFamily::chromium,
         "chromium",
         {"chromium", "chromium-browser"},
         {"chromium.desktop", "chromium-browser.desktop"}},
        {"Google Chrome",
         BrowserFamily::chromium,
         "google-chrome",
         {"google-chrome", "google-chrome-stable"},
         {"google-chrome.desktop"}},
        {"Firefox",
         BrowserFamily::firefox,
         "",
         {"firefox", "firefox-esr"},
         {"firefox.desktop", "firefox-esr.desktop"}},
    }};
    return browsers;
}

const KnownBrowser* knownBrowserNamed(const std::string& name) {
    for (const auto& browser : knownBrowsers()) {
        // Exact, case-sensitive match on the display name; the first match is returned.
        if (name == browser.name) return &browser;
    }
    return nullptr;
}

}  // namespace velmora::app

/*
 * Finds which known browser handles web addresses by reading the freedesktop.org mimeapps.list
 * files. mimeappsListFiles builds the ordered list of candidate files from the XDG environment and
 * the platform folders. defaultWebBrowser walks that list, using handlersIn to pull a scheme's
 * [Default Applications] entries and browserWithEntry to match the first one against
 * knownBrowsers(). No state is kept between calls: each call reads the environment and the files
 * again.
 */
#include "app/platform/browsers/default_browser.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "app/platform/browsers/known_browsers.h"
#include "platform/xdg_paths.h"

namespace velmora::app {
namespace {

// Splits a colon-separated variable into absolute folders, using `fallback` when the variable is
// unset or empty. The loop runs while start <= size, so a trailing empty piece is seen too. For
// "/a::b" the pieces are "/a", "" and "b", and only "/a" is kept.
std::vector<std::string> folderList(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    const std::string list = value && *value ? value : fallback;
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::string folder = list.substr(start, colon - start);
        // Relative entries are ignored, as freedesktop.org prescribes.
        if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
        start = colon + 1;
    }
    return folders;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The desktop entries a file gives for `scheme` under [Default Applications], in order.
std::vector<std::string> handlersIn(const std::string& path, std::string_view scheme) {
    // A missing or unreadable file gives no lines, and so an empty list.
    std::ifstream file(path);
    std::vector<std::string> handlers;
    bool inDefaults = false;
    std::string line;
    while (std::getline(file, line)) {
        const std::string_view text = trimmed(line);
        // Any header line ends the previous section, so only keys directly under [Default
        // Applications] count.
        if (text.starts_with('[')) {
            inDefaults = text == "[Default Applications]";
            continue;
        }
        const std::size_t equals = text.find('=');
        if (!inDefaults || equals == std::string_view::npos) continue;
        if (trimmed(text.substr(0, equals)) != scheme) continue;
        std::string_view entries = text.substr(equals + 1);
        while (!entries.empty()) {
            // Splits "a.desktop; b.desktop;" into "a.desktop" and "b.desktop"; empty pieces from
            // stray or trailing semicolons are dropped.
            const std::size_t semicolon = std::min(entries.find(';'), entries.size());
            const std::string_view entry = trimmed(entries.substr(0, semicolon));
            if (!entry.empty()) handlers.emplace_back(entry);
            entries.remove_prefix(std::min(semicolon + 1, entries.size()));
        }
    }
    return handlers;
}

const KnownBrowser* browserWithEntry(const std::string& desktopEntry) {
    for (const auto& browser : knownBrowsers()) {
        for (const char* entry : browser.desktopEntries) {
            if (desktopEntry == entry) return &browser;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> mimeappsListFiles() {
    std::vector<std::string> files;
    const std::string configHome = platform::configHome();
    if (!configHome.empty()) files.push_back(configHome + "/mimeapps.list");
    for (const auto& folder : folderList("XDG_CONFIG_DIRS", "/etc/xdg")) {
        files.push_back(folder + "/mimeapps.list");
    }
    const std::string dataHome = platform::dataHome();
    if (!dataHome.empty()) files.push_back(dataHome + "/applications/mimeapps.list");
    for (const auto& folder : folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
        files.push_back(folder + "/applications/mimeapps.list");
    }
    return files;
}

const KnownBrowser* defaultWebBrowser(const std::vector<std::string>& files) {
    // https is looked up in every file before http is tried, so a later file that names an https
    // handler wins over an earlier file that names only an http handler.
    for (const std::string_view scheme : {"x-scheme-handler/https", "x-scheme-handler/http"}) {
        for (const auto& file : files) {
            const auto handlers = handlersIn(file, scheme);
            // The first file that names a handler decides, even when it is another browser.
            if (!handlers.empty()) return browserWithEntry(handlers.front());
        }
    }
    return nullptr;
}

}  // namespace velmora::app

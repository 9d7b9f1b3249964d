/*
 * Finds the user's downloads folder: an absolute XDG_DOWNLOAD_DIR from the environment first, then
 * the XDG_DOWNLOAD_DIR line of user-dirs.dirs in the config folder, then "Downloads" in the home
 * folder. The file is read up to a fixed size and scanned line by line, with a leading "$HOME"
 * replaced by the home folder.
 */
#include "extensions/native-host/downloads_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "extensions/native-host/unique_fd.h"
#include "platform/xdg_paths.h"

namespace velmora::nativehost {
namespace {

constexpr std::string_view kEntryName = "XDG_DOWNLOAD_DIR";
// user-dirs.dirs holds a handful of short lines; anything larger is not one.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

std::string_view trimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// The value of one `XDG_DOWNLOAD_DIR="..."` line, unescaped; none for any other line.
std::optional<std::string> entryValue(std::string_view line) {
    // Spaces and tabs may come before the name, around "=" and before the opening quote; whatever
    // follows the closing quote is ignored.
    line = trimLeft(line);
    if (!line.starts_with(kEntryName)) return std::nullopt;
    line = trimLeft(line.substr(kEntryName.size()));
    if (!line.starts_with('=')) return std::nullopt;
    line = trimLeft(line.substr(1));
    if (!line.starts_with('"')) return std::nullopt;
    line.remove_prefix(1);
    std::string value;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') return value;
        // A backslash makes the next character literal, so an escaped quote does not end the
        // value.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value.push_back(line[i]);
    }
    return std::nullopt;  // no closing quote
}

std::string readUserDirs(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting when the path names a FIFO.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return {};
    std::string content(kMaxUserDirsBytes, '\0');
    std::size_t filled = 0;
    // At most kMaxUserDirsBytes are read: a longer file is cut there rather than rejected, and a
    // read error keeps what was read so far.
    while (filled < content.size()) {
        const ssize_t n = ::read(fd.get(), content.data() + filled, content.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        filled += static_cast<std::size_t>(n);
    }
    content.resize(filled);
    return content;
}

}  // namespace

std::optional<std::string> downloadEntryOfUserDirs(std::string_view content,
                                                   const std::string& home) {
    std::optional<std::string> found;
    // Every line is looked at and the last usable entry wins; a value neither absolute nor
    // starting with "$HOME" as a whole component, such as "Downloads" or "$HOMEX/d", is skipped.
    while (!content.empty()) {
        const auto end = content.find('\n');
        const std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
        auto value = entryValue(line);
        if (!value) continue;
        constexpr std::string_view kHome = "$HOME";
        if (value->starts_with(kHome) &&
            (value->size() == kHome.size() || (*value)[kHome.size()] == '/')) {
            // With home "/h/u", "$HOME/Dl" gives "/h/u/Dl" and "$HOME" alone gives "/h/u".
            found = home + value->substr(kHome.size());
        } else if (value->starts_with('/')) {
            found = std::move(*value);
        }
    }
    return found;
}

std::string downloadsDirectory() {
    // An environment value that is not absolute is ignored rather than resolved.
    if (const char* variable = std::getenv("XDG_DOWNLOAD_DIR"); variable && variable[0] == '/') {
        return variable;
    }
    const std::string home = platform::homeFolder();
    if (auto entry = downloadEntryOfUserDirs(
            readUserDirs(platform::configHome() + "/user-dirs.dirs"), home)) {
        return *entry;
    }
    return home + "/Downloads";
}

}  // namespace velmora::nativehost

/*
 * Builds the app's own addresses and file: URLs by percent-encoding paths byte by byte, and
 * resolves paths against the current folder or to their parent folder. appSectionUrl and fileUrl
 * share the one encoder, so both keep "/" as a separator and escape every byte outside the kept
 * set.
 */
#include "extensions/native-host/app_url.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace velmora::nativehost {
namespace {

// The characters a URL path keeps as they are: letters, digits and "-._~!$&'()*+,=:@/".
// Everything else, "%", "?", "#" and ";" included, is percent-encoded.
bool keptInPath(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    constexpr std::string_view kKept = "-._~!$&'()*+,=:@/";
    return kKept.find(static_cast<char>(c)) != std::string_view::npos;
}

// Each byte of a multi-byte character is encoded on its own: "é" (bytes C3 A9) becomes "%C3%A9",
// and a space becomes "%20".
std::string percentEncodePath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptInPath(c)) {
            encoded.push_back(ch);
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[c >> 4]);
            encoded.push_back(kHex[c & 15]);
        }
    }
    return encoded;
}

}  // namespace

std::string appSectionUrl(const std::optional<std::string>& section) {
    std::string url = "velmora://open";
    if (section && !section->empty()) {
        // Appended piece by piece: GCC 12 warns (-Wrestrict) about "/" + std::string.
        url += '/';
        url += percentEncodePath(*section);
    }
    return url;
}

std::string fileUrl(std::string_view path) { return "file://" + percentEncodePath(path); }

std::string absolutePath(std::string_view path) {
    if (path.starts_with('/')) return std::string(path);
    std::vector<char> buffer(4096);
    // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles from 4096
    // until past 1 MiB; after that, or on any other error, the path is resolved against "/".
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string("/").append(path);
        buffer.resize(buffer.size() * 2);
    }
    std::string folder = buffer.data();
    if (folder.empty() || folder.back() != '/') folder += "/";
    return folder + std::string(path);
}

std::string parentFolder(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

}  // namespace velmora::nativehost

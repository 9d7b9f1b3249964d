#include "shared/normalized_host.h"

#include <array>

#include <uriparser/Uri.h>

namespace velmora {
namespace {

// Non-ASCII white space and line breaks, in UTF-8, that a pasted site may carry.
constexpr std::array<std::string_view, 19> kUnicodeSpaces{
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t leadingSpaceLength(std::string_view text) {
    if (text.empty()) return 0;
    if (isAsciiSpace(text.front())) return 1;
    for (const auto space : kUnicodeSpaces) {
        if (text.starts_with(space)) return space.size();
    }
    return 0;
}

std::size_t trailingSpaceLength(std::string_view text) {
    if (text.empty()) return 0;
    if (isAsciiSpace(text.back())) return 1;
    for (const auto space : kUnicodeSpaces) {
        if (text.ends_with(space)) return space.size();
    }
    return 0;
}

std::string_view trimmed(std::string_view text) {
    while (const auto n = leadingSpaceLength(text)) text.remove_prefix(n);
    while (const auto n = trailingSpaceLength(text)) text.remove_suffix(n);
    return text;
}

std::string lowerCasedAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// The host of `url` as written (percent-encoded); none when it does not parse or has no host.
std::optional<std::string> hostOf(const std::string& url) {
    UriUriA uri;
    const char* errorPosition = nullptr;
    if (uriParseSingleUriExA(&uri, url.data(), url.data() + url.size(), &errorPosition) !=
        URI_SUCCESS) {
        return std::nullopt;
    }
    std::optional<std::string> host;
    if (uri.hostText.first != nullptr && uri.hostText.afterLast != nullptr &&
        uri.hostText.afterLast > uri.hostText.first) {
        host.emplace(uri.hostText.first, uri.hostText.afterLast);
    }
    uriFreeUriMembersA(&uri);
    return host;
}

}  // namespace

std::optional<std::string> normalizedHost(std::string_view typed) {
    std::string text = lowerCasedAscii(trimmed(typed));
    if (text.empty()) return std::nullopt;
    if (text.find("://") == std::string::npos) text.insert(0, "http://");
    // Text that is not a URI by RFC 3986 (including any non-ASCII byte) gives no host.
    auto host = hostOf(text);
    if (!host) return std::nullopt;
    if (host->find('.') == std::string::npos && *host != "localhost") return std::nullopt;
    if (host->starts_with("www.")) host->erase(0, 4);
    if (host->empty()) return std::nullopt;
    return host;
}

}  // namespace velmora

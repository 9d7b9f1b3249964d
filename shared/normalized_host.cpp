#include "shared/normalized_host.h"

#include <array>
#include <vector>

#include <unicode/uidna.h>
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

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// `text` with every non-ASCII byte percent-encoded, so that RFC 3986 parses it, and for each
// byte of the result the offset in `text` it came from (plus one entry for the end).
struct Escaped {
    std::string text;
    std::vector<std::size_t> origin;
};

Escaped escapeNonAscii(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    Escaped escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            escaped.text.push_back(text[i]);
            escaped.origin.push_back(i);
            continue;
        }
        for (const char e : {'%', kHex[c >> 4], kHex[c & 15]}) {
            escaped.text.push_back(e);
            escaped.origin.push_back(i);
        }
    }
    escaped.origin.push_back(text.size());
    return escaped;
}

// The host of `url` as written: non-ASCII characters as they are, percent escapes as typed.
// None when it does not parse or has no host.
std::optional<std::string> hostOf(const std::string& url) {
    const Escaped escaped = escapeNonAscii(url);
    const char* begin = escaped.text.data();
    UriUriA uri;
    const char* errorPosition = nullptr;
    if (uriParseSingleUriExA(&uri, begin, begin + escaped.text.size(), &errorPosition) !=
        URI_SUCCESS) {
        return std::nullopt;
    }
    std::optional<std::string> host;
    if (uri.hostText.first != nullptr && uri.hostText.afterLast != nullptr &&
        uri.hostText.afterLast > uri.hostText.first) {
        const std::size_t first = escaped.origin[uri.hostText.first - begin];
        const std::size_t afterLast = escaped.origin[uri.hostText.afterLast - begin];
        host.emplace(url.substr(first, afterLast - first));
    }
    uriFreeUriMembersA(&uri);
    return host;
}

// An internationalised host in the ASCII form browsers report (UTS #46, as URLs process it);
// none when it is no valid host name.
std::optional<std::string> asciiHost(const std::string& host) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(
        UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string ascii(host.size() * 4 + 64, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna, host.data(), static_cast<int32_t>(host.size()), ascii.data(),
                               static_cast<int32_t>(ascii.size()), &info, &status);
    uidna_close(idna);
    if (U_FAILURE(status) || info.errors != 0 || length <= 0) return std::nullopt;
    ascii.resize(static_cast<std::size_t>(length));
    return ascii;
}

}  // namespace

std::optional<std::string> normalizedHost(std::string_view typed) {
    std::string text = lowerCasedAscii(trimmed(typed));
    if (text.empty()) return std::nullopt;
    if (text.find("://") == std::string::npos) text.insert(0, "http://");
    // Text that is not a URI by RFC 3986, non-ASCII characters aside, gives no host.
    auto host = hostOf(text);
    if (!host) return std::nullopt;
    if (!isAscii(*host)) {
        host = asciiHost(*host);
        if (!host) return std::nullopt;
    }
    if (host->find('.') == std::string::npos && *host != "localhost") return std::nullopt;
    if (host->starts_with("www.")) host->erase(0, 4);
    if (host->empty()) return std::nullopt;
    return host;
}

}  // namespace velmora

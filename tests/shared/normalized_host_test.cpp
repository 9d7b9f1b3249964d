#include "shared/normalized_host.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(NormalizedHost, KeepsOnlyTheBareHost) {
    struct Case {
        const char* typed;
        std::optional<std::string> expected;
    } cases[] = {
        {"  HTTPS://WWW.Example.COM/Path?q=1#top \n", "example.com"},
        {"example.com", "example.com"},
        {"news.example.co.uk/world", "news.example.co.uk"},
        {"http://user:secret@example.com:8080/x", "example.com"},
        {"example.com:8443", "example.com"},
        {"ftp://files.example.org", "files.example.org"},
        {"localhost", "localhost"},
        {"localhost:3000", "localhost"},
        {"http://localhost:8080/app", "localhost"},
        {"192.168.1.10", "192.168.1.10"},
        {"www.www.example.com", "www.example.com"},
        {"\t\u00a0example.com\u2003\r\n", "example.com"},
        {"exa%41mple.com", "exa%41mple.com"},
        {"intranet", std::nullopt},
        {"http://intranet/page", std::nullopt},
        {"", std::nullopt},
        {"   \n\t", std::nullopt},
        {"www.", std::nullopt},
        {"http:///path.only", std::nullopt},
        {"http://", std::nullopt},
        {"exa mple.com", std::nullopt},
        {"http://[::1]/", std::nullopt},
        {"b\u00fccher.de", "xn--bcher-kva.de"},
        {"https://WWW.B\u00dcCHER.de/\u00fcber?q=\u00e4#\u00f6", "xn--bcher-kva.de"},
        {"http://\u00fc@example.com/\u00fc", "example.com"},
        {"m\u00fcnchen\u3002de", "xn--mnchen-3ya.de"},
        {"\u4f8b\u3048.\u30c6\u30b9\u30c8", "xn--r8jz45g.xn--zckzah"},
        {"xn--bcher-kva.de", "xn--bcher-kva.de"},
        {"b\u00fccher..de", std::nullopt},
        {"a\u200db\u00fc.de", std::nullopt},
        {"b\u00fc\u2028cher.de", std::nullopt},
        {"b\u00fc cher.de", std::nullopt},
        {"b\u00fccher", std::nullopt},
        {"https://example.com%", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(normalizedHost(c.typed), c.expected);
    }
}

}  // namespace
}  // namespace velmora

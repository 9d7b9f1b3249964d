#include "app/platform/browsers/extension_page.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string_view>
#include <utility>

#include "app/platform/browsers/known_browsers.h"
#include "platform/xdg_paths.h"

namespace velmora::app {
namespace {

std::string escapedHtml(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string fileAddress(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 15];
        }
    }
    return address;
}

// {name}, {browser} and {address} stand for the escaped values.
constexpr std::string_view kPage = R"page(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<title>{name} in {browser}</title>
<style>body{font:16px sans-serif;max-width:40em;margin:3em auto;padding:0 1em}
input{font:inherit;width:100%;padding:.4em;box-sizing:border-box}</style>
</head><body>
<h1>{name} in {browser}</h1>
<p>{browser} opens its extensions page only from its own address bar. Copy this address
(Ctrl+C), paste it into the address bar (Ctrl+L, Ctrl+V) and press Enter:</p>
<p><input id="address" readonly value="{address}" autofocus onfocus="this.select()"
onclick="this.select()"></p>
<p>There, turn {name} on or off.</p>
</body></html>
)page";

std::string pageText(const KnownBrowser& browser, const std::string& extensionName,
                     const std::string& address) {
    const std::pair<std::string_view, std::string> values[] = {
        {"{name}", escapedHtml(extensionName)},
        {"{browser}", escapedHtml(browser.name)},
        {"{address}", escapedHtml(address)},
    };
    std::string page;
    std::string_view rest = kPage;
    while (!rest.empty()) {
        const std::size_t brace = rest.find("{");
        page += rest.substr(0, brace);
        if (brace == std::string_view::npos) break;
        rest.remove_prefix(brace);
        bool replaced = false;
        for (const auto& [placeholder, value] : values) {
            if (!rest.starts_with(placeholder)) continue;
            page += value;
            rest.remove_prefix(placeholder.size());
            replaced = true;
            break;
        }
        if (!replaced) {
            page += '{';
            rest.remove_prefix(1);
        }
    }
    return page;
}

}  // namespace

std::string chromiumExtensionsAddress(const std::string& chromiumId) {
    return chromiumId.empty() ? "chrome://extensions/" : "chrome://extensions/?id=" + chromiumId;
}

std::optional<std::string> writeExtensionPage(const std::string& folder,
                                              const KnownBrowser& browser,
                                              const std::string& extensionName,
                                              const std::string& chromiumId) {
    if (folder.empty() || !platform::makeFolders(folder, 0700)) return std::nullopt;
    // One page per extension, so that a second click cannot change a page a browser is still
    // about to open.
    const std::string path = folder + "/extension-" + extensionName + ".html";
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << pageText(browser, extensionName, chromiumExtensionsAddress(chromiumId));
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            return std::nullopt;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return std::nullopt;
    }
    return fileAddress(path);
}

}  // namespace velmora::app

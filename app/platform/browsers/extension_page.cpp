#include "app/platform/browsers/extension_page.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "app/platform/browsers/known_browsers.h"
#include "platform/write_all.h"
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

std::string pageText(const KnownBrowser& browser, const std::string& extensionTitle,
                     const std::string& address) {
    const std::pair<std::string_view, std::string> values[] = {
        {"{name}", escapedHtml(extensionTitle)},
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

class UniqueFd {
  public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_;
};

// The folder itself, not a link planted in its place, owned by this user and made private
// again when it was found open to others: the page is written by name inside it.
UniqueFd openPrivateFolder(const std::string& folder) {
    UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory) return directory;
    struct stat info {};
    if (::fstat(directory.get(), &info) != 0 || info.st_uid != ::geteuid()) return UniqueFd(-1);
    if ((info.st_mode & 07777) != 0700 && ::fchmod(directory.get(), 0700) != 0) {
        return UniqueFd(-1);
    }
    return directory;
}

// A name nobody can have planted a link at in advance.
std::string unpredictableName(const std::string& name) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char noise[12];
    std::string suffix;
    if (::getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) return {};
    for (const unsigned char byte : noise) suffix += kLetters[byte % (sizeof kLetters - 1)];
    return "." + name + "." + suffix;
}

// Replaces `name` in `directory` through a temporary file that only this call created (it
// never opens what it did not make) and a rename, so that a browser reads the old page or
// the new one. False when anything failed; no temporary is left behind.
bool replaceFile(int directory, const std::string& name, std::string_view bytes) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string temporary = unpredictableName(name);
        if (temporary.empty()) return false;
        const int fd = ::openat(directory, temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        bool ok = platform::writeAll(fd, bytes);
        ok = ::close(fd) == 0 && ok;
        if (ok) ok = ::renameat(directory, temporary.c_str(), directory, name.c_str()) == 0;
        if (!ok) ::unlinkat(directory, temporary.c_str(), 0);
        return ok;
    }
    return false;
}

}  // namespace

std::string chromiumExtensionsAddress(const std::string& chromiumId) {
    return chromiumId.empty() ? "chrome://extensions/" : "chrome://extensions/?id=" + chromiumId;
}

std::optional<std::string> writeExtensionPage(const std::string& folder,
                                              const KnownBrowser& browser,
                                              const std::string& fileKey,
                                              const std::string& extensionTitle,
                                              const std::string& chromiumId) {
    // The key names a file in the folder, nothing more: no path, no hidden file.
    if (fileKey.empty() || fileKey.find('/') != std::string::npos || fileKey.front() == '.') {
        return std::nullopt;
    }
    if (folder.empty() || !platform::makeFolders(folder, 0700)) return std::nullopt;
    const UniqueFd directory = openPrivateFolder(folder);
    if (!directory) return std::nullopt;
    // One page per extension, so that a second click cannot change a page a browser is still
    // about to open.
    const std::string name = "extension-" + fileKey + ".html";
    const std::string page =
        pageText(browser, extensionTitle, chromiumExtensionsAddress(chromiumId));
    if (!replaceFile(directory.get(), name, page)) return std::nullopt;
    return fileAddress(folder + "/" + name);
}

}  // namespace velmora::app

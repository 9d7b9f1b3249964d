// The app's desktop entry, which registers the velmora: address handler: the program it starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "temporary_home.h"

namespace velmora {
namespace {

std::string readFile(const std::string& path) {
    // Reads the whole file as bytes; a missing file gives an empty string.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The entry's Exec line; empty when there is none.
std::string execLine(const std::string& entry) {
    const std::string text = readFile(entry);
    // Searching for "\nExec=" matches the key only at the start of a line, and never on the file's
    // first line. For "…\nExec=velmora %u\n…" the substring runs from just after that newline to
    // the next one, giving "Exec=velmora %u". When no newline follows, find returns npos and
    // substr takes the rest of the text.
    const auto start = text.find("\nExec=");
    if (start == std::string::npos) return {};
    return text.substr(start + 1, text.find('\n', start + 1) - start - 1);
}

// Runs the script that `cmake --install` runs for the entry, with `prefix`, into a staging
// root; returns the installed entry's path.
std::string installEntry(const std::string& prefix) {
    const std::string root = testing::makeTemporaryFolder("destdir");
    const std::string script = root + "-install.cmake";
    // Bracket arguments ([==[ … ]==]) pass prefixes containing spaces, quotes, dollars or per cent
    // to cmake literally. DESTDIR makes files land under root plus prefix, which is why the
    // returned path joins the two.
    std::ofstream(script) << "set(CMAKE_INSTALL_PREFIX [==[" << prefix << "]==])\n"
                          << "set(ENV{DESTDIR} [==[" << root << "]==])\n"
                          << "include([==[" << std::getenv("VELMORA_BUILD_DIR")
                          << "/desktop-entry-install.cmake]==])\n";
    const std::string command =
        std::string("'") + VELMORA_CMAKE_COMMAND + "' -P '" + script + "' >/dev/null";
    // A failed install only fails this expectation; the path is still returned, and reading it
    // then gives an empty Exec line.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return root + prefix + "/share/applications/velmora.desktop";
}

TEST(DesktopEntryTest, StartsTheInstalledProgramWhereverItIs) {
    const std::string home = testing::temporaryHome();
    struct Case {
        const char* fault;
        std::string prefix;
        std::string exec;
    };
    // /usr and /usr/local expect the bare program name, and every other prefix expects the full
    // path. A path with a space, per cent, quote or dollar is wrapped in double quotes, and per
    // cent is doubled, so "/opt/100%" gives Exec="/opt/100%%/bin/velmora" %u. In the C++ literal,
    // "\\\\\"" stands for two backslashes followed by a quote.
    const Case cases[] = {
        {"system install names a path", "/usr", "Exec=velmora %u"},
        {"local system install names a path", "/usr/local", "Exec=velmora %u"},
        {"home install relies on PATH", home + "/.local",
         "Exec=" + home + "/.local/bin/velmora %u"},
        {"other prefix relies on PATH", "/opt/velmora", "Exec=/opt/velmora/bin/velmora %u"},
        {"space splits the program", "/opt/my apps", "Exec=\"/opt/my apps/bin/velmora\" %u"},
        {"per cent read as a field code", "/opt/100%", "Exec=\"/opt/100%%/bin/velmora\" %u"},
        {"quote and dollar not escaped", "/opt/a\"b$c",
         "Exec=\"/opt/a\\\\\"b\\\\$c/bin/velmora\" %u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(execLine(installEntry(c.prefix)), c.exec);
    }
}

// What desktop-file-validate says of `entry`, its complaints and its exit status.
struct Verdict {
    std::string said;
    // Stays -1 when popen fails, so no such run can count as passing.
    int status = -1;
};

Verdict validate(const std::string& entry) {
    // The stderr stream is merged into stdout, so warnings land in said as well.
    const std::string command = "desktop-file-validate '" + entry + "' 2>&1";
    Verdict verdict;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return verdict;
    char buffer[4096];
    // Reads until fread returns 0. pclose gives the raw wait status, which is 0 only when the
    // validator exited with 0.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        verdict.said.append(buffer, n);
    }
    verdict.status = ::pclose(pipe);
    return verdict;
}

// Desktops ignore an entry they find invalid, and with it the velmora: address handler.
TEST(DesktopEntryTest, EveryEntryPassesTheDesktopsValidator) {
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    }
    const std::string home = testing::temporaryHome();
    struct Case {
        const char* fault;
        std::string entry;
    };
    // The build tree's entry plus five installed ones, including the prefixes that need quoting
    // and escaping. Each must give status 0 and no output at all, so even a warning fails the
    // case.
    const Case cases[] = {
        {"build tree's entry refused",
         std::string(std::getenv("VELMORA_BUILD_DIR")) + "/share/applications/velmora.desktop"},
        {"system entry refused", installEntry("/usr")},
        {"home entry refused", installEntry(home + "/.local")},
        {"quoted program refused", installEntry("/opt/my apps")},
        {"escaped per cent refused", installEntry("/opt/100%")},
        {"escaped quote and dollar refused", installEntry("/opt/a\"b$c")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const Verdict verdict = validate(c.entry);
        EXPECT_EQ(verdict.status, 0);
        EXPECT_EQ(verdict.said, "");
    }
}

TEST(DesktopEntryTest, TheBuildTreesEntryStartsTheBuildTreesApp) {
    // The build tree's entry must name the build folder's bin/velmora by its full path.
    const std::string build = std::getenv("VELMORA_BUILD_DIR");
    EXPECT_EQ(execLine(build + "/share/applications/velmora.desktop"),
              "Exec=" + build + "/bin/velmora %u");
}

}  // namespace
}  // namespace velmora

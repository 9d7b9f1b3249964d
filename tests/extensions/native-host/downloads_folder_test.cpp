/*
 * Checks that downloadEntryOfUserDirs picks the download folder out of user-dirs text, given "/h"
 * as the home folder. Rows labelled with the fault they catch show that the value must be
 * double-quoted, start with $HOME or '/', and may have escapes that are kept, spaces around the
 * name, and a later entry that overrides an earlier one. Comments, other names and unclosed quotes
 * give nullopt.
 */
#include <gtest/gtest.h>

#include "extensions/native-host/downloads_folder.h"

namespace velmora::nativehost {
namespace {

TEST(DownloadsFolderTest, ReadsTheUserDirsEntry) {
    struct Case {
        const char* fault;
        std::string content;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"home-relative entry missed", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "/h/Downloads"},
        {"absolute entry missed", "XDG_DOWNLOAD_DIR=\"/data/dl\"", "/data/dl"},
        {"home alone missed", "XDG_DOWNLOAD_DIR=\"$HOME\"", "/h"},
        {"escapes kept", R"(XDG_DOWNLOAD_DIR="$HOME/a \"b\" \\c")", "/h/a \"b\" \\c"},
        {"spaces around the sign refused", "  XDG_DOWNLOAD_DIR = \"$HOME/x\"", "/h/x"},
        {"first entry wins", "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"", "/h/b"},
        {"comment read", "# XDG_DOWNLOAD_DIR=\"$HOME/x\"", std::nullopt},
        {"other folder read", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"", std::nullopt},
        {"relative entry taken", "XDG_DOWNLOAD_DIR=\"Downloads\"", std::nullopt},
        {"other variable taken", "XDG_DOWNLOAD_DIR=\"$HOMEX/a\"", std::nullopt},
        {"unquoted value taken", "XDG_DOWNLOAD_DIR=$HOME/a", std::nullopt},
        {"unclosed quote taken", "XDG_DOWNLOAD_DIR=\"$HOME/a", std::nullopt},
        {"prefix of another name taken", "XDG_DOWNLOAD_DIRS=\"/x\"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // "/h" stands for $HOME, so "$HOME/Downloads" must come back as "/h/Downloads".
        EXPECT_EQ(downloadEntryOfUserDirs(c.content, "/h"), c.folder);
    }
}

}  // namespace
}  // namespace velmora::nativehost

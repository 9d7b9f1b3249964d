/*
 * Tests the parsing of os-release text into a major.minor SystemVersion, the choice between two
 * os-release files, and how versions order. versionFromOsRelease is checked on inline text.
 * LinuxSystemInfo is given two paths in a temporary folder and queried again after each file is
 * written, so every query reads the files anew.
 */
#include "app/platform/system/system_info.h"

#include <gtest/gtest.h>
#include <QFile>

#include <optional>
#include <string>

#include "temporary_home.h"

namespace velmora::app {
namespace {

TEST(SystemInfo, ReadsVersionIdAsMajorMinor) {
    const struct {
        const char* name;
        const char* text;
        // nullopt where no usable VERSION_ID is found.
        std::optional<SystemVersion> expected;
    } cases[] = {
        {"major_only", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", SystemVersion{12, 0}},
        {"major_and_minor_with_leading_zero", "VERSION_ID=22.04\n", SystemVersion{22, 4}},
        {"patch_ignored", "VERSION_ID='3.19.1'\n", SystemVersion{3, 19}},
        {"unreadable_minor_is_zero", "VERSION_ID=9.x\n", SystemVersion{9, 0}},
        {"later_assignment_wins", "VERSION_ID=1\nVERSION_ID=2.5\n", SystemVersion{2, 5}},
        {"surrounding_blanks", "  VERSION_ID=\"39\"  \r\n", SystemVersion{39, 0}},
        {"other_keys_ending_alike_ignored", "VERSION=\"12 (bookworm)\"\nSYSEXT_VERSION_ID=4\n",
         std::nullopt},
        {"missing_key", "NAME=Arch Linux\nBUILD_ID=rolling\n", std::nullopt},
        {"words_only", "VERSION_ID=rolling\n", std::nullopt},
        {"empty_value", "VERSION_ID=\n", std::nullopt},
        {"signed_value", "VERSION_ID=-1\n", std::nullopt},
        {"huge_value", "VERSION_ID=99999999999999999999999\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Quotes of either kind and surrounding blanks are stripped, and "22.04" reads as minor 4.
        // A third part is ignored, an unreadable minor becomes 0, and the last VERSION_ID counts.
        // The key must match whole, and a value that is empty, signed, wordy or too large gives
        // nothing.
        EXPECT_EQ(versionFromOsRelease(QString::fromUtf8(c.text)), c.expected);
    }
}

// An ASSERT in a void helper only returns from the helper. A failed open then shows up as a failed
// check in the caller.
void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(SystemInfo, FallsBackToTheSecondOsReleaseFile) {
    const QString folder = QString::fromStdString(velmora::testing::makeTemporaryFolder("os"));
    const QString primary = folder + "/etc-os-release";
    const QString fallback = folder + "/lib-os-release";
    const LinuxSystemInfo info(primary, fallback);
    EXPECT_EQ(info.systemVersion(), std::nullopt) << "neither file";

    writeFile(fallback, "VERSION_ID=11\n");
    // Only the fallback exists, so it is the one read.
    EXPECT_EQ(info.systemVersion(), (SystemVersion{11, 0}));

    writeFile(primary, "VERSION_ID=12.1\n");
    EXPECT_EQ(info.systemVersion(), (SystemVersion{12, 1})) << "the first file wins";
}

TEST(SystemInfo, VersionsCompareByMajorThenMinor) {
    EXPECT_LT((SystemVersion{12, 9}), (SystemVersion{13, 0}));
    // The minor is compared as a number, so 1 is less than 10.
    EXPECT_LT((SystemVersion{12, 1}), (SystemVersion{12, 10}));
    EXPECT_EQ((SystemVersion{12, 0}), (SystemVersion{12, 0}));
}

}  // namespace
}  // namespace velmora::app

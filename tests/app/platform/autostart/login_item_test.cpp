/*
 * Tests the XDG autostart login item. Each test builds an XdgAutostartLoginItem from a fresh
 * autostart folder and an executable path, switches it with setEnabled, and then checks isEnabled
 * and the file at entryPath. The cases cover writing and removing the desktop entry, entries the
 * user switched off by hand, quoting of awkward executable paths, symbolic links at the entry path
 * and a full disk. One test goes through makeSystemLoginItem instead, to check the real entry
 * location and the executable it runs.
 */
#include "app/platform/autostart/login_item.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "small_tmpfs.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

// A file that cannot be opened reads as an empty string, so a missing entry and an empty one look
// the same here; tests that must tell them apart check QFileInfo::exists instead.
QString read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// WriteOnly truncates, so the file holds exactly these bytes afterwards. ASSERT_TRUE in a void
// helper returns only from the helper, so the calling test runs on, already marked failed.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each call makes a new temporary folder and appends an "autostart" subfolder that does not exist
// yet, so enabling must create the folder itself.
QString folder() {
    return QString::fromStdString(testing::makeTemporaryFolder("autostart")) + "/autostart";
}

TEST(LoginItemTest, EnablingWritesTheEntryAndDisablingRemovesIt) {
    XdgAutostartLoginItem item(folder(), "/opt/velmora/bin/velmora");
    EXPECT_FALSE(item.isEnabled());

    // The folder does not exist yet.
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.isEnabled());
    // The entry's file name is fixed whatever executable path is given.
    EXPECT_TRUE(item.entryPath().endsWith("/autostart/velmora.desktop"));
    // The whole file is compared, so an extra or reordered key fails the test. Exec always carries
    // --background after the executable.
    EXPECT_EQ(read(item.entryPath()),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Velmora\n"
              "Exec=/opt/velmora/bin/velmora --background\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");

    // Enabling an item that is already enabled must succeed and leave it on.
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.isEnabled());
    ASSERT_TRUE(item.setEnabled(false));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(QFileInfo::exists(item.entryPath()));
    // Removing what is not there succeeds.
    EXPECT_TRUE(item.setEnabled(false));
}

// A Hidden=true key or an X-GNOME-Autostart-enabled=false key makes the existing file count as
// off, and enabling again replaces the user's file with the item's own entry.
TEST(LoginItemTest, AnEntryTheUserHidBySettingsCountsAsOff) {
    XdgAutostartLoginItem item(folder(), "/usr/bin/velmora");
    ASSERT_TRUE(item.setEnabled(true));
    write(item.entryPath(), "[Desktop Entry]\nType=Application\nExec=velmora\nHidden=true\n");
    EXPECT_FALSE(item.isEnabled());
    write(item.entryPath(),
          "[Desktop Entry]\nType=Application\nExec=velmora\nX-GNOME-Autostart-enabled=false\n");
    EXPECT_FALSE(item.isEnabled());
    // Turning it on again writes our own entry over it.
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.isEnabled());
}

// The expected Exec lines follow desktop entry quoting, then string escaping on top. For
// "/opt/a\"b c/velmora", the quote is escaped as \" inside a quoted argument, and that backslash
// is doubled again, so the file holds Exec="/opt/a\\"b c/velmora". A path with only a percent sign
// stays unquoted, with % doubled to %%.
TEST(LoginItemTest, TheExecutablePathCannotChangeWhatTheEntryRuns) {
    struct Case {
        const char* fault;
        QString executable;
        QString exec;  // the Exec line; empty: nothing may be written
    };
    const Case cases[] = {
        {"a space splitting the path into two arguments", "/opt/my apps/velmora",
         "Exec=\"/opt/my apps/velmora\" --background"},
        {"a quote closing the quoted argument", "/opt/a\"b c/velmora",
         "Exec=\"/opt/a\\\\\"b c/velmora\" --background"},
        {"a dollar sign expanded by the launcher", "/opt/$HOME/velmora",
         "Exec=\"/opt/\\\\$HOME/velmora\" --background"},
        {"a backslash taken as an escape", "/opt/a\\b/velmora",
         "Exec=\"/opt/a\\\\\\\\b/velmora\" --background"},
        {"a percent sign taken as a field code", "/opt/100%u/velmora",
         "Exec=/opt/100%%u/velmora --background"},
        {"a semicolon ending the command", "/opt/a;rm/velmora",
         "Exec=\"/opt/a;rm/velmora\" --background"},
        {"a line break adding keys to the entry", "/opt/a\nHidden=true/velmora", ""},
        {"a relative path run from wherever the session starts", "bin/velmora", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        XdgAutostartLoginItem item(folder(), c.executable);
        // The newline and relative-path cases must be refused outright: setEnabled fails, the item
        // reads off, and no file is left at the entry path.
        if (c.exec.isEmpty()) {
            EXPECT_FALSE(item.setEnabled(true));
            EXPECT_FALSE(item.isEnabled());
            EXPECT_FALSE(QFileInfo::exists(item.entryPath()));
            continue;
        }
        ASSERT_TRUE(item.setEnabled(true));
        // Splitting on newlines and matching whole lines stops a longer or partial Exec line from
        // passing; on failure the whole file is printed.
        EXPECT_TRUE(read(item.entryPath()).split('\n').contains(c.exec))
            << read(item.entryPath()).toStdString();
    }
}

// The system item is expected to be the XDG kind, with its entry under XDG_CONFIG_HOME as set in
// the test's environment. Its Exec is the running binary, unquoted, so this test assumes that path
// needs no quoting.
TEST(LoginItemTest, TheSystemEntryIsInTheConfigFoldersAutostartAndRunsThisExecutable) {
    const std::unique_ptr<LoginItem> item = makeSystemLoginItem();
    auto* xdg = dynamic_cast<XdgAutostartLoginItem*>(item.get());
    ASSERT_NE(xdg, nullptr);
    EXPECT_EQ(xdg->entryPath(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/velmora.desktop");
    ASSERT_TRUE(item->setEnabled(true));
    EXPECT_TRUE(read(xdg->entryPath())
                    .contains("Exec=" + QCoreApplication::applicationFilePath() + " --background"));
    // Switching off at the end leaves no entry behind for other tests.
    ASSERT_TRUE(item->setEnabled(false));
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

// Whitespace around '=' must not hide a switch-off key, while keys under any group other than
// [Desktop Entry] must be ignored.
TEST(LoginItemTest, AnEntrySwitchedOffWithSpacesAroundTheEqualsSignCountsAsOff) {
    XdgAutostartLoginItem item(folder(), "/usr/bin/velmora");
    ASSERT_TRUE(item.setEnabled(true));
    struct Case {
        const char* fault;
        const char* entry;
        bool enabled;
    } cases[] = {
        {"spaces around the equals sign", "[Desktop Entry]\nExec=velmora\nHidden = true\n", false},
        {"gnome switch with spaces", "[Desktop Entry]\nX-GNOME-Autostart-enabled =false\n", false},
        {"a key of another group", "[Desktop Entry]\nExec=v\n[Desktop Action x]\nHidden=true\n",
         true},
    };
    // Each case overwrites the same file, so no case depends on what an earlier one wrote.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        write(item.entryPath(), c.entry);
        EXPECT_EQ(item.isEnabled(), c.enabled);
    }
}

// A symbolic link at the entry path must be replaced by a regular file, never written through to
// its target. A dangling link reads as off, and switching off removes the link itself.
TEST(LoginItemTest, AnEntryThatLinksElsewhereIsReplacedNotWrittenThrough) {
    const QString autostart = folder();
    XdgAutostartLoginItem item(autostart, "/usr/bin/velmora");
    ASSERT_TRUE(item.setEnabled(true));
    ASSERT_TRUE(QFile::remove(item.entryPath()));
    // The target sits beside the autostart folder, inside the same temporary folder, so it
    // survives if the link is replaced.
    const QString outside = autostart + "/../outside.txt";
    write(outside, "keep me");
    ASSERT_TRUE(QFile::link(outside, item.entryPath()));

    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_EQ(read(outside), "keep me");
    EXPECT_FALSE(QFileInfo(item.entryPath()).isSymLink());
    EXPECT_TRUE(read(item.entryPath()).contains("Exec=/usr/bin/velmora --background"));

    // A link to nothing counts as off, and switching off removes the link itself.
    ASSERT_TRUE(QFile::remove(item.entryPath()));
    // This link points at a path that does not exist.
    ASSERT_TRUE(QFile::link(autostart + "/../nothing-here", item.entryPath()));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(item.setEnabled(false));
    EXPECT_FALSE(QFileInfo(item.entryPath()).isSymLink());
    EXPECT_EQ(read(outside), "keep me");
}

// A small tmpfs is filled after a first entry is written. A second item with another executable
// must then fail, leave the old entry byte for byte, and leave no stray file in the folder. The
// test is skipped where such a disk cannot be mounted.
TEST(LoginItemTest, AFullDiskKeepsTheEntryThatWasThere) {
    const testing::SmallTmpfs disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    const QString autostart = QString::fromStdString(disk.path()) + "/autostart";
    XdgAutostartLoginItem before(autostart, "/opt/old/velmora");
    ASSERT_TRUE(before.setEnabled(true));
    const QString entry = read(before.entryPath());
    ASSERT_TRUE(disk.fill());

    // A different executable path means a successful write would have changed the Exec line, so an
    // unchanged file proves the write did not land.
    XdgAutostartLoginItem after(autostart, "/opt/new/velmora");
    EXPECT_FALSE(after.setEnabled(true));
    EXPECT_EQ(read(after.entryPath()), entry);
    // No temporary left behind.
    EXPECT_EQ(QDir(autostart).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"velmora.desktop"});
}

}  // namespace
}  // namespace velmora::app

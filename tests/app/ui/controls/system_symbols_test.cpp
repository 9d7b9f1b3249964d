/*
 * Checks how the app resolves named symbols to icons. Each module and extension symbol must be in
 * knownSymbols, and an unknown name must give a null icon and pixmap. With no icon theme, each
 * symbol must fall back to a bundled glyph that has a real shape and tints to one colour. A
 * generated "probe" theme checks which theme icons themeGlyphName accepts, and appIcon must fill
 * its pixmaps and match the installed desktop entry. IconThemeTest saves and restores QIcon's
 * process-wide theme settings around each test, and all pixel checks go through coverageOf.
 */
#include "app/ui/controls/system_symbols.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSettings>

#include <algorithm>
#include <string>

#include "app/core/catalogue/module.h"
#include "app/core/catalogue/velmora_extension.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

// Pixel counts for one pixmap; oneColour stays true unless a fully drawn pixel strays from the
// colour asked for.
struct Coverage {
    int opaque = 0;
    int transparent = 0;
    bool oneColour = true;
};

// Converts to ARGB32 first so qAlpha and qRed read the same layout whatever the source format.
// Alpha below 64 counts as transparent and anything else as opaque. Only pixels above alpha 200
// are checked against the colour, so anti-aliased edges never clear oneColour. With red asked for,
// a pixel (255,0,0) at alpha 150 is opaque but unchecked, while (250,0,0) at alpha 255 clears
// oneColour because 5 exceeds the tolerance of 2.
Coverage coverageOf(const QPixmap& pixmap, std::optional<QColor> colour = std::nullopt) {
    Coverage coverage;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 64) {
                ++coverage.transparent;
                continue;
            }
            ++coverage.opaque;
            if (colour && qAlpha(pixel) > 200 &&
                (std::abs(qRed(pixel) - colour->red()) > 2 ||
                 std::abs(qGreen(pixel) - colour->green()) > 2 ||
                 std::abs(qBlue(pixel) - colour->blue()) > 2)) {
                coverage.oneColour = false;
            }
        }
    }
    return coverage;
}

// A linear search over a fresh copy of the list.
bool isKnown(std::string_view symbol) {
    const std::vector<std::string_view> known = knownSymbols();
    return std::find(known.begin(), known.end(), symbol) != known.end();
}

// The desktop's icon theme, set for one test and put back after it.
class IconThemeTest : public ::testing::Test {
  protected:
    // Theme search paths and theme name are global to the process, so they are saved here and put
    // back in TearDown; otherwise a theme set by one test would leak into the next.
    void SetUp() override {
        searchPaths_ = QIcon::themeSearchPaths();
        themeName_ = QIcon::themeName();
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setThemeName(themeName_);
    }

    // With no search path and no name, no lookup can reach a theme icon.
    static void useNoTheme() {
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName(QString());
    }

    // A theme "probe" of 24-pixel icons, each a square of the given colours side by side.
    static void useProbeTheme(const std::vector<std::pair<QString, std::vector<QColor>>>& icons) {
        // Builds the theme inside a new temporary folder, so each call starts from an empty
        // directory.
        const QDir root(QString::fromStdString(testing::makeTemporaryFolder("icons")));
        root.mkpath(QStringLiteral("probe/24"));
        QSettings index(root.filePath(QStringLiteral("probe/index.theme")), QSettings::IniFormat);
        index.setValue(QStringLiteral("Icon Theme/Name"), QStringLiteral("probe"));
        index.setValue(QStringLiteral("Icon Theme/Directories"), QStringLiteral("24"));
        index.setValue(QStringLiteral("24/Size"), 24);
        index.setValue(QStringLiteral("24/Type"), QStringLiteral("Fixed"));
        // Writes the index file now, before the theme is selected below, instead of when index is
        // destroyed at the end of the function.
        index.sync();
        for (const auto& [name, colours] : icons) {
            QImage image(24, 24, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // The 20 pixels from x=2 to x=22 are split evenly. One colour gives one band 20 wide;
            // two give bands 10 wide at x=2 and x=12. Each band is 12 tall, from y=6 to y=18.
            const int band = 20 / int(colours.size());
            for (std::size_t i = 0; i < colours.size(); ++i) {
                painter.fillRect(2 + int(i) * band, 6, band, 12, colours[i]);
            }
            painter.end();
            // A failed save ends only this helper; the calling test goes on but is marked failed.
            ASSERT_TRUE(image.save(root.filePath(QStringLiteral("probe/24/%1.png").arg(name))));
        }
        // The theme is selected only after its index and images exist on disk.
        QIcon::setThemeSearchPaths({root.path()});
        QIcon::setThemeName(QStringLiteral("probe"));
    }

  private:
    QStringList searchPaths_;
    QString themeName_;
};

TEST(SystemSymbolsTest, EveryToolAndExtensionSymbolIsOneTheAppDraws) {
    for (Module module : kAllModules) EXPECT_TRUE(isKnown(symbol(module))) << symbol(module);
    for (VelmoraExtension extension : kAllVelmoraExtensions) {
        EXPECT_TRUE(isKnown(symbol(extension))) << symbol(extension);
    }
    // An unknown name yields null results rather than a fallback glyph.
    EXPECT_TRUE(symbolIcon("no.such.symbol").isNull());
    EXPECT_TRUE(symbolPixmap("no.such.symbol", Qt::black, 16).isNull());
}

TEST_F(IconThemeTest, WithoutAnIconThemeEverySymbolIsAGlyphOfTheAppsOwn) {
    useNoTheme();
    const QColor red(255, 0, 0);
    for (std::string_view symbol : knownSymbols()) {
        SCOPED_TRACE(std::string(symbol));
        EXPECT_TRUE(themeGlyphName(symbol).isEmpty());
        EXPECT_FALSE(bundledSymbolPath(symbol).isEmpty());
        const QIcon icon = symbolIcon(symbol);
        ASSERT_FALSE(icon.isNull());
        for (int size : {16, 24}) {
            // A shape: neither a blank slot nor a solid square.
            const Coverage drawn = coverageOf(icon.pixmap(size, size));
            // At 16 pixels this needs more than 8 opaque and more than 64 transparent pixels; at
            // 24, more than 12 and more than 144.
            EXPECT_GT(drawn.opaque, size / 2);
            EXPECT_GT(drawn.transparent, size * size / 4);
        }
        // Every pixel drawn at alpha above 200 must come out red within the tolerance.
        const Coverage tinted = coverageOf(symbolPixmap(symbol, red, 24), red);
        EXPECT_GT(tinted.opaque, 12);
        EXPECT_TRUE(tinted.oneColour);
    }
}

// plus finds list-add under its exact name. bell.badge.fill gets no theme icon because only the
// parent name exists. calendar is refused because its theme icon has two colours. moon.fill takes
// the symbolic variant, and sparkles has no theme icon. Each symbol must still give a non-null
// icon.
TEST_F(IconThemeTest, AThemeIconIsTakenOnlyUnderItsOwnNameAndAsAOneColourGlyph) {
    const QColor ink(46, 52, 54);
    useProbeTheme({
        {QStringLiteral("list-add"), {ink}},
        // Asked for "preferences-system-notifications", the theme falls back to its parent name.
        {QStringLiteral("preferences-system"), {ink}},
        // A full-colour icon would become a solid block once recoloured.
        {QStringLiteral("x-office-calendar"), {Qt::red, Qt::blue}},
        {QStringLiteral("weather-clear-night-symbolic"), {ink}},
    });
    struct Case {
        const char* symbol;
        const char* themeIcon;  // empty: the app's own glyph
    } cases[] = {
        {"plus", "list-add"}, {"bell.badge.fill", ""},
        {"calendar", ""},     {"moon.fill", "weather-clear-night-symbolic"},
        {"sparkles", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(themeGlyphName(c.symbol).toStdString(), c.themeIcon);
        EXPECT_FALSE(symbolIcon(c.symbol).isNull());
    }
}

TEST(AppIconTest, DrawnAtEverySizeAndInstalledUnderTheDesktopEntrysName) {
    const QIcon icon = appIcon();
    for (int size : {16, 72, 128}) {
        SCOPED_TRACE(size);
        const QPixmap pixmap = icon.pixmap(size, size);
        EXPECT_EQ(pixmap.size(), QSize(size, size));
        // More than half the pixels must be opaque; at 72 pixels that means more than 2592.
        EXPECT_GT(coverageOf(pixmap).opaque, size * size / 2);
    }

    // The build directory comes from the environment, and the test stops if it is unset.
    const QString build = qEnvironmentVariable("VELMORA_BUILD_DIR");
    ASSERT_FALSE(build.isEmpty());
    QFile entry(build + QStringLiteral("/share/applications/velmora.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QString iconName;
    // Each line is scanned, and a later Icon= line would override an earlier one; mid(5) drops the
    // key and the equals sign.
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith("Icon=")) iconName = QString::fromUtf8(line.mid(5)).trimmed();
    }
    EXPECT_EQ(iconName, "velmora");
    // The icon name must match an SVG file in the hicolor scalable apps folder.
    EXPECT_TRUE(QFile::exists(build + QStringLiteral("/share/icons/hicolor/scalable/apps/") +
                              iconName + QStringLiteral(".svg")));
}

}  // namespace
}  // namespace velmora::app

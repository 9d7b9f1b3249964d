#include "app/ui/controls/card.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

#include "app/ui/controls/module_icon.h"
#include "app/ui/controls/status_dot.h"
#include "app/ui/controls/system_symbols.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

using State = ExtensionStatusModel::State;

TEST(StatusDotTest, UnknownLooksAndReadsLikeDisabled) {
    struct Case {
        State state;
        const char* browser;
        const char* text;
    } cases[] = {{State::enabled, "", "On in your browser"},
                 {State::disabled, "", "Off in your browser"},
                 {State::unknown, "", "Off in your browser"},
                 {State::enabled, "Chromium", "On in Chromium"},
                 {State::disabled, "Firefox", "Off in Firefox"}};
    StatusDot reference(State::disabled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made in the state, and moved into it from another one.
        StatusDot made(c.state);
        made.setState(c.state, QString::fromUtf8(c.browser));
        StatusDot moved(c.state == State::enabled ? State::unknown : State::enabled);
        moved.setState(c.state, QString::fromUtf8(c.browser));
        for (const StatusDot* dot : {&made, &moved}) {
            EXPECT_EQ(dot->toolTip(), c.text);
            EXPECT_EQ(dot->accessibleName(), c.text);
            EXPECT_EQ(dot->size(), QSize(7, 7));
            EXPECT_EQ(dot->color() == reference.color(), c.state != State::enabled);
        }
    }
    EXPECT_EQ(StatusDot(State::enabled).color(), tintColor(SystemTint::green));
}

// The icon as painted, on a transparent background.
QImage painted(ModuleIcon& icon) {
    QImage image(icon.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    icon.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The first column of the top row that is mostly painted: where the rounded corner ends.
int cornerEnd(const QImage& image) {
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, 0)) >= 128) return x;
    }
    return image.width();
}

// The rectangle of the pixels painted in white, which only the symbol is; empty without one.
QRectF whitePixels(const QImage& image) {
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255 && qRed(pixel) > 240 && qGreen(pixel) > 240 &&
                qBlue(pixel) > 240) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return QRectF(found);
}

// An icon theme whose one icon, the moon's, is an opaque square: its painted extent is the size
// the symbol was drawn at. The desktop's own theme is put back afterwards.
class SquareSymbolTheme {
  public:
    SquareSymbolTheme() : paths_(QIcon::themeSearchPaths()), name_(QIcon::themeName()) {
        const QString root = QString::fromStdString(testing::makeTemporaryFolder("icons"));
        QDir(root).mkpath("square/256x256/apps");
        QFile index(root + "/square/index.theme");
        index.open(QIODevice::WriteOnly);
        index.write(
            "[Icon Theme]\nName=square\nDirectories=256x256/apps\n\n"
            "[256x256/apps]\nSize=256\nMinSize=1\nMaxSize=512\nType=Scalable\n");
        index.close();
        QImage square(256, 256, QImage::Format_ARGB32);
        square.fill(Qt::black);
        square.save(root + "/square/256x256/apps/" + themeIconNames("moon.fill").front() + ".png");
        QIcon::setThemeSearchPaths({root});
        QIcon::setThemeName("square");
    }
    ~SquareSymbolTheme() {
        QIcon::setThemeSearchPaths(paths_);
        QIcon::setThemeName(name_);
    }

  private:
    QStringList paths_;
    QString name_;
};

TEST(ModuleIconTest, ProportionsFollowTheSize) {
    const SquareSymbolTheme theme;
    for (double size : {52.0, 104.0}) {
        SCOPED_TRACE(size);
        ModuleIcon icon("moon.fill", tintColor(SystemTint::indigo), size);
        EXPECT_EQ(icon.size(), QSize(int(size), int(size)));
        EXPECT_TRUE(icon.accessibleName().isEmpty());
        const QImage image = painted(icon);

        // A corner of radius r meets the middle of the top row r - sqrt(r - 1/4) from the side.
        const double radius = size * 0.24;
        EXPECT_NEAR(cornerEnd(image) + 0.5, radius - std::sqrt(radius - 0.25), 1.5);
        EXPECT_EQ(qAlpha(image.pixel(int(size) / 2, 0)), 255) << "the top edge is not painted";
        EXPECT_EQ(qAlpha(image.pixel(int(size) / 2, int(size) - 1)), 255);
        EXPECT_LT(qAlpha(image.pixel(0, 0)), 64) << "the corner is not rounded";

        // The symbol, in white, centred, 0.45 of the side.
        const QRectF symbol = whitePixels(image);
        EXPECT_NEAR(symbol.width(), size * 0.45, 1);
        EXPECT_NEAR(symbol.height(), size * 0.45, 1);
        EXPECT_NEAR(symbol.center().x(), size / 2, 1);
        EXPECT_NEAR(symbol.center().y(), size / 2, 1);
    }
}

TEST(CardTest, NarrowContentStillSpansTheFullWidthAtTheLeadingEdge) {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* content = new QLabel("Short");
    auto* card = new Card("Title", content);
    layout->addWidget(card);
    page.resize(600, 300);
    page.show();
    QTest::qWait(1);
    EXPECT_EQ(card->title(), "Title");
    EXPECT_EQ(card->width(), page.contentsRect().width() - layout->contentsMargins().left() -
                                 layout->contentsMargins().right());
    EXPECT_EQ(content->x(), 16);
    EXPECT_LT(content->fontMetrics().horizontalAdvance("Short"), content->width());
    EXPECT_EQ(content->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    // New content replaces the old, which goes.
    QPointer<QLabel> old = content;
    card->setContent(new QLabel("Other"));
    EXPECT_TRUE(old.isNull());
}

}  // namespace
}  // namespace velmora::app

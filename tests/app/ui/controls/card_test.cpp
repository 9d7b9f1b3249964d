#include "app/ui/controls/card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "app/ui/controls/module_icon.h"
#include "app/ui/controls/status_dot.h"
#include "app/ui/controls/system_symbols.h"

namespace velmora::app {
namespace {

using State = ExtensionStatusModel::State;

TEST(StatusDotTest, UnknownLooksAndReadsLikeDisabled) {
    struct Case {
        State state;
        const char* text;
    } cases[] = {{State::enabled, "On in Safari"},
                 {State::disabled, "Off in Safari"},
                 {State::unknown, "Off in Safari"}};
    StatusDot reference(State::disabled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made in the state, and moved into it from another one.
        StatusDot made(c.state);
        StatusDot moved(c.state == State::enabled ? State::unknown : State::enabled);
        moved.setState(c.state);
        for (const StatusDot* dot : {&made, &moved}) {
            EXPECT_EQ(dot->toolTip(), c.text);
            EXPECT_EQ(dot->accessibleName(), c.text);
            EXPECT_EQ(dot->size(), QSize(7, 7));
            EXPECT_EQ(dot->color() == reference.color(), c.state != State::enabled);
        }
    }
    EXPECT_EQ(StatusDot(State::enabled).color(), tintColor(SystemTint::green));
}

TEST(ModuleIconTest, ProportionsFollowTheSize) {
    ModuleIcon icon("moon.fill", tintColor(SystemTint::indigo), 52);
    EXPECT_EQ(icon.size(), QSize(52, 52));
    EXPECT_DOUBLE_EQ(icon.cornerRadius(), 12.48);
    EXPECT_DOUBLE_EQ(icon.symbolSize(), 23.4);
    EXPECT_TRUE(icon.accessibleName().isEmpty());
}

TEST(SystemSymbolsTest, EveryToolAndExtensionSymbolHasAThemeName) {
    for (Module module : kAllModules) {
        EXPECT_FALSE(themeIconName(symbol(module)).isEmpty()) << symbol(module);
    }
    for (VelmoraExtension extension : kAllVelmoraExtensions) {
        EXPECT_FALSE(themeIconName(symbol(extension)).isEmpty()) << symbol(extension);
    }
    EXPECT_TRUE(themeIconName("no.such.symbol").isEmpty());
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

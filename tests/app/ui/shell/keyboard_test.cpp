// The window walked with the keyboard alone: Tab leaves every field it enters, goes through a
// page the way the page reads, top to bottom, after rows came, went or were loaded again, and a
// removed row leaves the keyboard on the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "app/ui/controls/code_editor.h"
#include "app/ui/shell/app_shell.h"
#include "app/ui/shell/content_view.h"
#include "app/ui/shell/main_window.h"
#include "app/ui/shell/sidebar.h"
#include "qt_wait.h"
#include "shell_fixture.h"

namespace velmora::app {
namespace {

using testing::waitUntil;

// What a widget says about itself in a failure message.
std::string describe(const QWidget* widget) {
    if (widget == nullptr) return "nothing";
    QString what = QStringLiteral("%1 \"%2\"")
                       .arg(QLatin1String(widget->metaObject()->className()), widget->objectName());
    if (!widget->accessibleName().isEmpty()) what += QStringLiteral(" ") + widget->accessibleName();
    if (!widget->accessibleDescription().isEmpty()) {
        what += QStringLiteral(" (") + widget->accessibleDescription() + QStringLiteral(")");
    }
    return what.toStdString();
}

QString typedText(const QWidget* widget) {
    if (auto* line = qobject_cast<const QLineEdit*>(widget)) return line->text();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(widget)) return text->toPlainText();
    return {};
}

// Until rows removed are gone and the layouts, which settle one level per pass, have placed
// everything.
void settle() {
    for (int pass = 0; pass < 10; ++pass) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class KeyboardTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        browser_.installed = true;
        testing::fillInEveryList(model());
    }

    void open(Module module) {
        shell_ = std::make_unique<AppShell>(model(), browser_);
        shell_->openMainWindow();
        window_ = shell_->mainWindow();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        model().setSelection(Destination::module(module));
        settle();
    }

    QScrollArea* page() const { return qobject_cast<QScrollArea*>(window_->content()->page()); }

    // The page's controls called `name` that are on screen, top to bottom.
    template <class W = QWidget>
    std::vector<W*> shown(const char* name) const {
        std::vector<W*> found;
        for (W* widget : page()->findChildren<W*>(name)) {
            if (widget->isVisible()) found.push_back(widget);
        }
        std::sort(found.begin(), found.end(), [this](W* a, W* b) {
            return a->mapTo(page()->widget(), QPoint()).y() <
                   b->mapTo(page()->widget(), QPoint()).y();
        });
        return found;
    }

    // The first of them; a failure when there is none.
    template <class W>
    W* first(const char* name) const {
        const std::vector<W*> found = shown<W>(name);
        if (found.empty()) {
            ADD_FAILURE() << "no " << name << " on the page";
            return nullptr;
        }
        return found.front();
    }

    // A change that clicks the first of the page's controls called `name`.
    template <class W>
    std::function<void()> clickFirst(const char* name) {
        return [this, name] {
            if (auto* w = first<W>(name)) w->click();
        };
    }

    // Another process stores `record`; the app loads its settings again.
    template <class T>
    void reloadWith(const T& record) {
        storeQuietly(record);
        model().settings().reload();
    }

    // Presses Tab from the sidebar until the focus comes back to it, as a person does (the
    // code editor keeps Tab for its code, so there Ctrl+Tab); every stop on the way. A field
    // that Tab types into, or does not leave, is a trap.
    std::vector<QWidget*> tabAround() {
        QWidget* start = window_->findChild<Sidebar*>();
        start->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> stops{start};
        int pressesHere = 0;
        for (int press = 0; press < 1000; ++press) {
            QWidget* here = QApplication::focusWidget();
            const QString before = typedText(here);
            const bool code = qobject_cast<CodeEditor*>(here) != nullptr;
            QTest::keyClick(here, Qt::Key_Tab, code ? Qt::ControlModifier : Qt::NoModifier);
            QWidget* next = QApplication::focusWidget();
            if (typedText(here) != before) {
                ADD_FAILURE() << "Tab typed into " << describe(here);
                return stops;
            }
            // A time field's Tab first goes from its hour to its minute.
            if (next == here) {
                if (++pressesHere > 3) {
                    ADD_FAILURE() << "Tab does not leave " << describe(here);
                    return stops;
                }
                continue;
            }
            pressesHere = 0;
            if (next == start) return stops;
            stops.push_back(next);
        }
        ADD_FAILURE() << "Tab never came back to the sidebar";
        return stops;
    }

    // Tab reaches every control of the page that a person can operate, and goes through them as
    // the page reads: never back up, but to the head of a column further right, and never back
    // left on the same line.
    void expectTabFollowsThePage() {
        const std::vector<QWidget*> stops = tabAround();
        QWidget* canvas = page()->widget();
        std::vector<QWidget*> onPage;
        for (QWidget* stop : stops) {
            if (canvas->isAncestorOf(stop)) onPage.push_back(stop);
        }
        for (QWidget* control : canvas->findChildren<QWidget*>()) {
            if ((control->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !control->isVisible() ||
                !control->isEnabled()) {
                continue;
            }
            QWidget* takes = control;
            while (takes->focusProxy() != nullptr) takes = takes->focusProxy();
            EXPECT_NE(std::find(onPage.begin(), onPage.end(), takes), onPage.end())
                << "Tab never reaches " << describe(control);
        }
        const auto place = [canvas](QWidget* widget) {
            return QRect(widget->mapTo(canvas, QPoint()), widget->size());
        };
        for (std::size_t i = 1; i < onPage.size(); ++i) {
            const QRect from = place(onPage[i - 1]);
            const QRect to = place(onPage[i]);
            // Up is allowed only into a column that starts right of where Tab was, as from the
            // foot of one column to the head of the next.
            const bool nextColumn = to.left() > from.right();
            const bool sameLine = from.top() <= to.bottom() && to.top() <= from.bottom();
            EXPECT_FALSE(!nextColumn && to.bottom() < from.top())
                << "Tab goes back up from " << describe(onPage[i - 1]) << " to "
                << describe(onPage[i]);
            EXPECT_FALSE(sameLine && to.right() < from.left())
                << "Tab goes back left from " << describe(onPage[i - 1]) << " to "
                << describe(onPage[i]);
        }
    }

    std::unique_ptr<AppShell> shell_;
    MainWindow* window_ = nullptr;
};

TEST_F(KeyboardTest, TabLeavesEveryFieldAndFollowsEveryPage) {
    for (const auto& [name, destination] : testing::everyPage()) {
        SCOPED_TRACE(name);
        if (window_ == nullptr) open(Module::duskveil);
        model().setSelection(destination);
        settle();
        if (page() == nullptr) continue;
        expectTabFollowsThePage();
    }
}

// Rows made after the page was: the order must still be the page's.
TEST_F(KeyboardTest, TabFollowsThePageAfterRowsComeGoOrAreLoadedAgain) {
    struct Case {
        const char* change;
        Module page;
        std::function<void()> make;
    } cases[] = {
        {"watched pages loaded at start", Module::vigilon, [] {}},
        {"a page watched from the address field", Module::vigilon,
         [this] {
             auto* field = page()->findChild<QLineEdit*>("newURL");
             QTest::keyClicks(field, "https://new.example/");
             QTest::keyClick(field, Qt::Key_Return);
         }},
        {"a watched page removed", Module::vigilon, clickFirst<QToolButton>("stopWatching")},
        {"watched pages loaded again", Module::vigilon,
         [this] {
             VigilonSettings pages;
             pages.items = {Vigilon::withUrl("https://a.example/"),
                            Vigilon::withUrl("https://b.example/")};
             reloadWith(pages);
         }},
        {"a schedule added", Module::stillhour, clickFirst<QPushButton>("addSchedule")},
        {"a schedule deleted", Module::stillhour, clickFirst<QToolButton>("deleteSchedule")},
        {"schedules loaded again", Module::stillhour,
         [this] {
             StillhourSettings stillhour = model().settings().get<StillhourSettings>();
             stillhour.schedules = {FocusSchedule{}, FocusSchedule{}, FocusSchedule{}};
             reloadWith(stillhour);
         }},
        {"a blocked site added", Module::stillhour,
         [this] {
             auto* field = first<QLineEdit>("input");
             if (field == nullptr) return;
             QTest::keyClicks(field, "c.example");
             QTest::keyClick(field, Qt::Key_Return);
         }},
        {"a blocked site removed", Module::stillhour, clickFirst<QToolButton>("remove")},
        {"blocked sites loaded again", Module::stillhour,
         [this] {
             StillhourSettings stillhour = model().settings().get<StillhourSettings>();
             stillhour.sites = {"0.example", "a.example", "z.example"};
             reloadWith(stillhour);
         }},
        {"a host picked elsewhere, sorted before the others", Module::veilpick,
         [this] {
             VeilpickSettings veilpick = model().settings().get<VeilpickSettings>();
             veilpick.rules["a.example"] = {"#ad"};
             reloadWith(veilpick);
         }},
        {"a snippet added", Module::snippets, clickFirst<QPushButton>("addSnippet")},
        {"a snippet deleted", Module::snippets, clickFirst<QToolButton>("deleteSnippet")},
        {"snippets loaded again", Module::snippets,
         [this] {
             reloadWith(SnippetSettings{true, {Snippet{}, Snippet{}, Snippet{}}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        SetUp();
        open(c.page);
        c.make();
        settle();
        expectTabFollowsThePage();
        shell_.reset();
        window_ = nullptr;
        model_.reset();
    }
}

// Removing with the keyboard, one entry after another, without tabbing through the page again:
// the next entry's button, else the previous one's, else what adds entries.
TEST_F(KeyboardTest, AfterARemovalTheFocusStaysOnThePage) {
    struct Case {
        Module page;
        const char* remove;  // each row's remove button
        const char* adds;    // what adds entries
        std::function<void()> fill;
    } cases[] = {
        {Module::vigilon, "stopWatching", "newURL",
         [this] {
             VigilonSettings pages;
             for (const char* url :
                  {"https://a.example/", "https://b.example/", "https://c.example/"}) {
                 pages.items.push_back(Vigilon::withUrl(url));
             }
             model().settings().set(pages);
         }},
        {Module::stillhour, "remove", "input",
         [this] {
             model().settings().modify<StillhourSettings>([](StillhourSettings& s) {
                 s.sites = {"a.example", "b.example", "c.example"};
             });
         }},
        {Module::stillhour, "deleteSchedule", "addSchedule",
         [this] {
             model().settings().modify<StillhourSettings>([](StillhourSettings& s) {
                 s.schedules = {FocusSchedule{}, FocusSchedule{}, FocusSchedule{}};
             });
         }},
        {Module::snippets, "deleteSnippet", "addSnippet",
         [this] {
             model().settings().set(SnippetSettings{true, {Snippet{}, Snippet{}, Snippet{}}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        SetUp();
        c.fill();
        open(c.page);
        ASSERT_EQ(shown(c.remove).size(), 3u);
        // The middle entry, then the one that took its place (now the last), then the first.
        shown(c.remove).at(1)->setFocus(Qt::TabFocusReason);
        for (std::size_t expected : {1, 0}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            settle();
            const std::vector<QWidget*> left = shown(c.remove);
            ASSERT_GT(left.size(), expected);
            EXPECT_EQ(QApplication::focusWidget(), left[expected])
                << "focus on " << describe(QApplication::focusWidget());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        ASSERT_TRUE(shown(c.remove).empty());
        QWidget* adds = QApplication::focusWidget();
        ASSERT_NE(adds, nullptr);
        EXPECT_EQ(adds->objectName(), c.adds) << "focus on " << describe(adds);
        EXPECT_TRUE(page()->isAncestorOf(adds));
        shell_.reset();
        window_ = nullptr;
        model_.reset();
    }
}

}  // namespace
}  // namespace velmora::app

// velmora_screenshots: draws every page of the app, the tray menu, an "Add to Calendar" window
// and an alert on the offscreen platform, and saves each as a PNG, so that a change to the look
// can be reviewed by eye. The pages run on the tests' fakes, with a few settings filled in so
// that lists, states and the busy indicator show.
//
//   velmora_screenshots <folder> [--icon-theme NAME] [--font-size POINTS] [--scale FACTOR]
//                       [--direction ltr|rtl] [--locale NAME]
//
// --font-size sets the application font's size, as a desktop's font setting does; --scale the
// device pixel ratio; --direction the layout direction; --locale the locale numbers and dates
// follow (ar_EG, for one). Prints the folder and each file. A page that draws a symbol the app has
// no glyph for says so on standard error.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/catalogue/module.h"
#include "app/core/catalogue/velmora_extension.h"
#include "app/core/extensions/extension_status_model.h"
#include "app/core/watch/vigilon_engine.h"
#include "app/model/settings_model.h"
#include "app/ui/dialogs/event_draft_view.h"
#include "app/ui/dialogs/event_draft_windows.h"
#include "app/ui/dialogs/message_box_alert_presenter.h"
#include "app/ui/shell/app_shell.h"
#include "app/ui/shell/content_view.h"
#include "app/ui/shell/main_window.h"
#include "app/ui/shell/tray_icon.h"
#include "qt_wait.h"
#include "shell_fixture.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

// The shell tests' world, set up once for the whole run.
class World : public testing::ShellTest {
  public:
    World() { SetUp(); }
    void TestBody() override {}
    using ShellTest::browser_;
    using ShellTest::extensionStates_;
    using ShellTest::model;
};

class Camera {
  public:
    explicit Camera(QDir folder) : folder_(std::move(folder)) {}

    void take(QWidget& widget, const QString& name) {
        QCoreApplication::processEvents();
        QTest::qWait(30);
        const QString path = folder_.filePath(
            QStringLiteral("%1-%2.png").arg(++count_, 2, 10, QLatin1Char('0')).arg(name));
        widget.grab().save(path);
        std::printf("%s\n", qPrintable(path));
    }

    // The whole of a scrolling page, not only what the window shows of it.
    void takeWhole(QWidget& page, const QString& name) {
        auto* scroll = qobject_cast<QScrollArea*>(&page);
        if (scroll == nullptr) scroll = page.findChild<QScrollArea*>();
        if (scroll == nullptr || scroll->widget() == nullptr) return;
        QWidget& content = *scroll->widget();
        if (content.height() <= scroll->viewport()->height()) return;
        take(content, name + QStringLiteral("-whole"));
    }

  private:
    QDir folder_;
    int count_ = 0;
};

QString fileName(std::string_view text) {
    QString name = QString::fromUtf8(text.data(), qsizetype(text.size())).toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    return name;
}

void fillIn(World& world) {
    using testing::FakeExtensionStateSource;
    world.extensionStates_.replyToAll(FakeExtensionStateSource::Reply::disabled);
    for (VelmoraExtension on : {VelmoraExtension::duskveil, VelmoraExtension::foliosnap,
                                VelmoraExtension::vigilon, VelmoraExtension::quillrun}) {
        world.extensionStates_.reply(bundleIdentifier(on),
                                     FakeExtensionStateSource::Reply::enabled);
    }
    SettingsModel& settings = world.model().settings();

    VigilonSettings watched;
    Vigilon first = Vigilon::withUrl("https://news.example/releases");
    first.label = "Release notes";
    first.selector = "#latest";
    Vigilon second = Vigilon::withUrl("https://shop.example/a/very/long/address/of/a/product/page");
    second.lastChecked = double(QDateTime::currentMSecsSinceEpoch() - 3'600'000);
    second.lastChanged = double(QDateTime::currentMSecsSinceEpoch() - 86'400'000);
    watched.items = {first, second};
    settings.set(watched);
    // The loads never finish, so the first page stays "checking".
    world.model().monitors().check({first});

    QuillrunSettings scripts;
    UserScript script;
    script.code =
        "// ==UserScript==\n"
        "// @name        A script with a name far too long for the list of scripts to show\n"
        "// @match       https://first.example/*\n"
        "// @match       https://second.example/articles/*\n"
        "// @match       https://third.example/a/rather/long/path/*\n"
        "// @match       https://fourth.example/*\n"
        "// @match       https://fifth.example/some/other/place/*\n"
        "// ==/UserScript==\n";
    scripts.items = {script};
    settings.set(scripts);
}

}  // namespace
}  // namespace velmora::app

int main(int argc, char** argv) {
    using namespace velmora;
    using namespace velmora::app;
    velmora::testing::useTemporaryHome();
    QStandardPaths::setTestModeEnabled(true);
    // The scale is read when the application starts, so it is picked out before.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--scale") qputenv("QT_SCALE_FACTOR", argv[i + 1]);
    }
    QApplication application(argc, argv);

    QString folderPath;
    bool understood = true;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (option == QLatin1String("--icon-theme") && hasValue) {
            // The offscreen platform knows no icon folders of its own.
            QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
            QIcon::setThemeName(arguments[++i]);
        } else if (option == QLatin1String("--font-size") && hasValue) {
            QFont font = QApplication::font();
            const double points = arguments[++i].toDouble();
            understood = understood && points > 0;
            if (points > 0) font.setPointSizeF(points);
            QApplication::setFont(font);
        } else if (option == QLatin1String("--scale") && hasValue) {
            ++i;
        } else if (option == QLatin1String("--direction") && hasValue) {
            const QString direction = arguments[++i];
            understood = understood &&
                         (direction == QLatin1String("ltr") || direction == QLatin1String("rtl"));
            QApplication::setLayoutDirection(direction == QLatin1String("rtl") ? Qt::RightToLeft
                                                                               : Qt::LeftToRight);
        } else if (option == QLatin1String("--locale") && hasValue) {
            QLocale::setDefault(QLocale(arguments[++i]));
        } else if (!option.startsWith(QLatin1String("--")) && folderPath.isEmpty()) {
            folderPath = option;
        } else {
            understood = false;
        }
    }
    if (folderPath.isEmpty() || !understood) {
        std::fprintf(stderr,
                     "usage: velmora_screenshots <folder> [--icon-theme NAME] [--font-size POINTS]"
                     " [--scale FACTOR] [--direction ltr|rtl] [--locale NAME]\n");
        return 2;
    }
    QDir folder(folderPath);
    folder.mkpath(QStringLiteral("."));
    std::printf("%s\n", qPrintable(folder.absolutePath()));
    Camera camera(folder);

    World world;
    fillIn(world);
    AppShell shell(world.model(), world.browser_);
    shell.openMainWindow();
    MainWindow& window = *shell.mainWindow();
    velmora::testing::waitUntil([&] { return !world.model().status().states().empty(); });

    auto show = [&](const Destination& destination, const QString& name) {
        world.model().setSelection(destination);
        camera.take(window, name);
        if (QWidget* page = window.content()->page()) camera.takeWhole(*page, name);
    };
    show(Destination::setup(), QStringLiteral("setup"));
    for (Module module : kAllModules) {
        show(Destination::module(module), fileName(title(module)));
    }
    show(Destination::privacy(), QStringLiteral("privacy"));

    // The window at its smallest, where the sidebar is at its narrowest.
    window.resize(window.minimumSizeHint().expandedTo(QSize(820, 560)));
    world.model().setSelection(Destination::setup());
    camera.take(window, QStringLiteral("smallest-window"));

    QMenu& menu = *shell.trayIcon().menu();
    menu.popup(QPoint(0, 0));
    camera.take(menu, QStringLiteral("tray-menu"));
    menu.close();

    EventDraftWindows events;
    EventDraft draft;
    draft.title = QStringLiteral("Dinner with the design team");
    draft.start = QDateTime(QDate::currentDate().addDays(1), QTime(19, 30));
    draft.end = draft.start.addSecs(2 * 3600);
    draft.notes = QStringLiteral("Table booked at the corner place. https://example.com/menu");
    draft.url = QStringLiteral("https://example.com/invitation");
    events.present(draft, [](std::optional<EventDraft>) {});
    if (EventDraftView* view = events.calendarWindow()) camera.take(*view, QStringLiteral("event"));

    MessageBoxAlertPresenter alerts;
    alerts.present({QStringLiteral("A new version of Velmora is available"),
                    QStringLiteral("Velmora 2.1 is ready. You have 2.0."),
                    {QStringLiteral("Download"), QStringLiteral("Skip This Version"),
                     QStringLiteral("Later")}},
                   [](int) {});
    QCoreApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
            camera.take(*box, QStringLiteral("alert"));
        }
    }
    return 0;
}

// velmora: the app. One instance per session; later launches hand their address to it.
#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>
#include <QStringList>
#include <QUrl>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/core/app_model/app_model.h"
#include "app/platform/browsers/browser_integration.h"
#include "app/platform/display/qt_platform_choice.h"
#include "app/platform/single_instance/single_instance.h"
#include "app/system_environment.h"
#include "app/ui/shell/app_shell.h"
#include "velmora/build_config.h"

namespace {

int signalPipe[2] = {-1, -1};

void forwardSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so that everything is torn down in order (the page
// loader's helper processes included) instead of the process just vanishing.
void quitOnTerminationSignals(QApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    // Whoever started the app may have given it a standard error that goes away before the
    // app does (a browser's pipe, a closed terminal). A write there must fail quietly, as Qt's
    // message output and ours ignore the failure, rather than end the app by SIGPIPE. Programs
    // the app starts get the default action back (platform/spawn).
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(velmora::build::kVersion));
    // Read before any application object exists: a later launch only hands its address over,
    // which must work where the GUI cannot start (no display). Options this parser does not
    // know, such as Qt's own, are left for the full reading below.
    QCommandLineParser launch;
    velmora::app::describeCommandLine(launch);
    launch.parse(argumentsOf(argc, argv));
    const QUrl address = velmora::app::addressFrom(launch);
    const bool background = launch.isSet(QStringLiteral("background"));

    const bool helpAll = launch.isSet(QStringLiteral("help-all"));
    if (launch.isSet(QStringLiteral("help")) || launch.isSet(QStringLiteral("version")) ||
        helpAll) {
        // Printed without the GUI, which needs a display; each exits. Not through process() on
        // this command line, which would refuse Qt's own options (-platform) as unknown: no GUI
        // has taken them yet.
        QCoreApplication core(argc, argv);
        if (launch.isSet(QStringLiteral("version"))) launch.showVersion();
        if (!helpAll) launch.showHelp();
        // Only process() lists Qt's options: those the application object made here knows.
        launch.process(QStringList{core.arguments().value(0), QStringLiteral("--help-all")});
    }

    velmora::app::SingleInstance instance;
    if (!instance.claim()) {
        // A background launch asks nothing of the running app: it runs already, and handing over
        // would activate it, bringing its window forward when the launch meant not to.
        if (background && address.isEmpty()) return 0;
        if (velmora::app::SingleInstance::handOver(
                address, velmora::app::LaunchActivation::fromEnvironment())) {
            return 0;
        }
        std::fputs("velmora: another instance is running but does not answer\n", stderr);
        return 1;
    }

    // The page loader's web engine shares GL contexts; this must be set before the app exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    std::vector<std::string> platformArguments;
    std::vector<char*> arguments = velmora::app::argumentsWithPlatform(
        argc, argv,
        velmora::app::preferredQtPlatform(velmora::app::DisplaySession::current(argc, argv)),
        platformArguments);
    int argumentCount = static_cast<int>(arguments.size()) - 1;
    QApplication app(argumentCount, arguments.data());
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    // The app lives on without a window: it watches pages and takes requests in the background.
    QApplication::setQuitOnLastWindowClosed(false);

    // Refuses an option nobody knows (Qt has taken its own by now) and exits.
    QCommandLineParser parser;
    velmora::app::describeCommandLine(parser);
    parser.process(app);

    quitOnTerminationSignals(app);
    velmora::app::SystemAppEnvironment system;
    velmora::app::AppModel model(system.environment());
    velmora::app::AppShell shell(model, system.browser());
    QObject::connect(
        &instance, &velmora::app::SingleInstance::openRequested, &model,
        [&model, &shell](const QUrl& url, const velmora::app::LaunchActivation& activation) {
            model.open(url);
            shell.openMainWindow(activation);
        });
    QObject::connect(&instance, &velmora::app::SingleInstance::activateRequested, &shell,
                     [&shell](const velmora::app::LaunchActivation& activation) {
                         shell.openMainWindow(activation);
                     });
    if (!address.isEmpty()) model.open(address);
    if (!background) shell.openMainWindow();
    return app.exec();
}

// Gives a headless GNOME compositor's seat a keyboard: opens a remote-desktop session (which
// lives as long as this process's bus connection) and presses Shift once at start and once for
// every line read from standard input, so that the compositor sees real input. For the desktop
// measurements in scripts/.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QSocketNotifier>

#include <unistd.h>
#include <cstdio>

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
constexpr unsigned kLeftShift = 42;

void pressShift(QDBusInterface& session) {
    session.call(QStringLiteral("NotifyKeyboardKeycode"), kLeftShift, true);
    session.call(QStringLiteral("NotifyKeyboardKeycode"), kLeftShift, false);
    std::puts("pressed");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusInterface desktop(kService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), kService,
                           QDBusConnection::sessionBus());
    const QDBusReply<QDBusObjectPath> created = desktop.call(QStringLiteral("CreateSession"));
    if (!created.isValid()) {
        std::fprintf(stderr, "remote_keyboard: %s\n", qPrintable(created.error().message()));
        return 1;
    }
    QDBusInterface session(kService, created.value().path(), kService + QStringLiteral(".Session"),
                           QDBusConnection::sessionBus());
    const QDBusMessage started = session.call(QStringLiteral("Start"));
    if (started.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "remote_keyboard: %s\n", qPrintable(started.errorMessage()));
        return 1;
    }
    pressShift(session);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pressShift(session);
    });
    return app.exec();
}

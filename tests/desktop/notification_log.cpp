// Serves org.freedesktop.Notifications on the session bus and prints the title of every
// notification it is sent, one a line, for the desktop measurements in scripts/.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

#include "fake_notification_service.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    velmora::testing::FakeNotificationService service;
    if (!service.start()) {
        std::fputs("notification_log: the notification service's name is taken\n", stderr);
        return 1;
    }
    qsizetype printed = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (; printed < service.calls().size(); ++printed) {
            std::printf("%s\n", service.calls()[printed].summary.toUtf8().constData());
            std::fflush(stdout);
        }
    });
    poll.start(50);
    return app.exec();
}

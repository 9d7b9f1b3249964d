// The page watcher checking 20 pages from a loopback server in one batch, with the real page
// text loader and its default timing. Prints the time each page costs beyond the 2.5-second
// settle wait, and the peak memory of the app process (and of the web engine's helper
// processes) before the loader's first use and with the loader alive.
//
// HOME and the XDG folders point into a temporary folder. Running as root, the web engine's
// sandbox cannot start, so it is turned off for this program only.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/watch/notification_router.h"
#include "app/core/watch/page_text_loader.h"
#include "app/core/watch/vigilon_engine.h"
#include "app/model/settings_model.h"
#include "app/platform/content_blocker/content_blocker_reloader.h"
#include "app/platform/notifications/user_notifications.h"
#include "app/platform/workspace/workspace.h"
#include "platform/notify_center.h"
#include "platform/sqlite_defaults_store.h"
#include "process_status.h"
#include "shared/shared_store.h"
#include "silent_notify_center.h"
#include "temporary_folder.h"

namespace {

using namespace velmora;
using namespace velmora::app;
using velmora::bench::statusKilobytes;
using velmora::testing::SilentNotifyCenter;

// Pages in the batch; also the divisor for the mean per-page cost, and the count a run must reach
// to exit with status 0.
constexpr int kPages = 20;

// A page of about 30 kB: headings, paragraphs, a table and a script that adds to it.
QByteArray pageBody(int index) {
    // The index appears in title and heading and shifts the table prices, so each page's text
    // differs.
    QByteArray html = "<!doctype html><html><head><meta charset=utf-8><title>Page " +
                      QByteArray::number(index) + "</title></head><body><h1>Page " +
                      QByteArray::number(index) + "</h1>";
    for (int section = 0; section < 20; ++section) {
        html += "<h2>Section " + QByteArray::number(section) + "</h2><p>";
        for (int word = 0; word < 120; ++word) html += "word" + QByteArray::number(word) + " ";
        html += "</p>";
    }
    html += "<table id=prices>";
    for (int row = 0; row < 50; ++row) {
        html += "<tr><td>item " + QByteArray::number(row) + "</td><td>" +
                QByteArray::number(row * 3 + index) + " EUR</td></tr>";
    }
    // The script adds a row holding Date.now(), so the loaded text holds content that exists only
    // after scripts run and differs on each load.
    html +=
        "</table><script>document.getElementById('prices').insertAdjacentHTML('beforeend',"
        "'<tr><td>added by script</td><td>' + Date.now() + '</td></tr>');</script>";
    return html + "</body></html>";
}

// Serves pages over HTTP on a loopback port that the system picks; each request gets the pageBody
// for the index in its path, then the connection closes.
class PageServer : public QObject {
  public:
    PageServer() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray request = socket->readAll();
                    // Nothing is answered until a read holds the blank line that ends the request
                    // headers.
                    if (!request.contains("\r\n\r\n")) return;
                    // For "GET /page/7 HTTP/1.1" the second token is "/page/7", and mid(6) drops
                    // "/page/" to leave 7; a path that does not parse gives index 0.
                    const int index = request.split(' ').value(1).mid(6).toInt();
                    const QByteArray body = pageBody(index);
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                        "Connection: close\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Once the socket disconnects, its disconnected signal deletes it through
                    // deleteLater.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    std::string url(int index) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/page/" +
               std::to_string(index);
    }

  private:
    QTcpServer server_;
};

// Does nothing, so the run never reloads a content blocker.
class NoReload final : public ContentBlockerReloader {
  public:
    void reloadContentBlocker(std::string_view) override {}
};

class NoNotifications final : public UserNotificationCenter {
  public:
    // Answers false at once, inside the call.
    void requestAuthorization(std::function<void(bool)> answer) override { answer(false); }
    void add(const UserNotification&) override {}
};

class NoWorkspace final : public Workspace {
  public:
    bool open(const QUrl&) override { return false; }
};

// The process's proportional share of the memory it uses now, in kB: shared pages count once
// across the processes that share them.
long proportionalKilobytes(long pid) {
    // smaps_rollup holds Pss summed over all of the process's mappings, as "Pss:  1234 kB".
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
    }
    return 0;
}

long parentOf(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces or ')', so the last ')' marks its end; after
    // it come a space, the state character and the parent pid.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    long parent = 0;
    // %*c skips the state; an unreadable or vanished process leaves parent at 0.
    std::sscanf(text.c_str() + close + 2, "%*c %ld", &parent);
    return parent;
}

// Every process descended from this one.
std::vector<long> descendants() {
    // Seeds the set with this process, then adds any pid whose parent is already in it, repeating
    // until a pass adds none, so a grandchild listed before its parent joins in a later pass.
    std::vector<long> found{getpid()};
    bool grew = true;
    std::vector<long> all;
    // A snapshot of the numeric /proc entries; processes started after it are not seen.
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const long pid = entry.toLong(&number);
        if (number) all.push_back(pid);
    }
    while (grew) {
        grew = false;
        for (long pid : all) {
            if (std::find(found.begin(), found.end(), pid) != found.end()) continue;
            if (std::find(found.begin(), found.end(), parentOf(pid)) != found.end()) {
                found.push_back(pid);
                grew = true;
            }
        }
    }
    // Drops this process, which served only as the seed.
    found.erase(found.begin());
    return found;
}

// One snapshot in kB: peaks from VmHWM, current figures from VmRSS and Pss.
struct Memory {
    long selfPeak = 0;
    long helpersPeak = 0;  // each helper's own peak, added up
    long helpersNow = 0;
    long sharedOutNow = 0;  // this process and its helpers, shared pages counted once
    int helpers = 0;
};

// Helper peaks are summed per process, so pages they share count once in each; sharedOutNow uses
// Pss to count them once in all.
Memory measure() {
    Memory memory;
    memory.selfPeak = statusKilobytes(getpid(), "VmHWM");
    memory.sharedOutNow = proportionalKilobytes(getpid());
    for (long pid : descendants()) {
        memory.helpersPeak += statusKilobytes(pid, "VmHWM");
        memory.helpersNow += statusKilobytes(pid, "VmRSS");
        memory.sharedOutNow += proportionalKilobytes(pid);
        ++memory.helpers;
    }
    return memory;
}

double mebibytes(long kilobytes) { return kilobytes / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
    // Declared first so it is removed last; the environment is set before QApplication or the web
    // engine reads it.
    const bench::TemporaryFolder home;
    bench::useHomeIn(home.path());
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Offscreen unless the caller chose a platform, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt WebEngine needs this attribute set before the application object is built.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    PageServer server;
    // In-memory defaults, so settings last only for this run.
    std::unique_ptr<platform::DefaultsStore> defaults = platform::makeMemoryDefaultsStore();
    SilentNotifyCenter notifyCenter;
    SharedStore store(*defaults, notifyCenter);
    NoReload reload;
    SettingsModel settings(store, reload);
    NoNotifications notifications;
    NoWorkspace workspace;
    NotificationRouter router(workspace);
    // Default timing; its settle value is subtracted from each page's time below.
    const PageTextTiming timing;
    VigilonEngine engine(settings, notifications, router, std::make_unique<PageTextLoader>(timing));

    VigilonSettings pages;
    for (int index = 0; index < kPages; ++index)
        pages.items.push_back(Vigilon::withUrl(server.url(index)));
    // Stored through the model so the results can be read back from it after the batch.
    settings.set(pages);

    // Taken after setup but before any check, so memory the first load adds shows only in after.
    const Memory before = measure();

    QElapsedTimer clock;
    std::vector<qint64> ends;
    // Each change of the id being checked records a time; once checkingID() tests false the batch
    // is over and the event loop stops.
    QObject::connect(&engine, &VigilonEngine::checkingIDChanged, [&] {
        ends.push_back(clock.elapsed());
        if (!engine.checkingID()) app.quit();
    });
    clock.start();
    // check starts the batch; its work runs inside app.exec() below.
    engine.check(pages.items);
    app.exec();
    const qint64 total = clock.elapsed();
    const Memory after = measure();

    int checked = 0;
    for (const Vigilon& page : settings.get<VigilonSettings>().items) {
        // A page counts only with both a check time and non-empty text.
        checked += page.lastChecked > 0 && !page.lastText.empty();
    }
    // ends[i + 1] - ends[i] is page i's check; the first one includes the engine's start-up.
    std::vector<double> beyondSettle;
    // Ends of 2600, 5150 and 7700 ms with a 2500 ms settle give 50 and 50 ms beyond the settle.
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        beyondSettle.push_back(double(ends[i + 1] - ends[i]) - timing.settle.count());
    }
    // Skips the first entry, which carries the start-up; min keeps begin() + 1 in range when the
    // vector is empty.
    std::vector<double> warm(beyondSettle.begin() + std::min<std::size_t>(1, beyondSettle.size()),
                             beyondSettle.end());
    // Sorted so warm[size / 2] is the median (the upper middle for even counts) and back() the
    // maximum.
    std::sort(warm.begin(), warm.end());
    // With the default 2.5-second settle: 20 × 2500 = 50000 ms of the batch is waiting.
    const double settleTotal = double(kPages) * timing.settle.count();

    std::printf("pages checked with text:            %d of %d\n", checked, kPages);
    std::printf("batch time:                         %.0f ms (%.0f ms of it settle waits)\n",
                double(total), settleTotal);
    std::printf("per page beyond the settle, mean:   %.1f ms\n",
                (double(total) - settleTotal) / kPages);
    if (!beyondSettle.empty()) {
        std::printf("first page beyond the settle:       %.1f ms (starts the web engine)\n",
                    beyondSettle.front());
    }
    if (!warm.empty()) {
        std::printf("later pages beyond the settle:      median %.1f ms, max %.1f ms\n",
                    warm[warm.size() / 2], warm.back());
    }
    std::printf("app process peak before first use:  %.1f MiB\n", mebibytes(before.selfPeak));
    std::printf("app process peak with loader alive: %.1f MiB\n", mebibytes(after.selfPeak));
    std::printf("web engine helpers (%d processes):   peak %.1f MiB summed, now %.1f MiB\n",
                after.helpers, mebibytes(after.helpersPeak), mebibytes(after.helpersNow));
    // Each process's peak may fall at a different moment and shared pages count in each, so this
    // sum can exceed any real high point.
    std::printf("app and helpers, peak summed:       %.1f MiB (before first use: %.1f MiB)\n",
                mebibytes(after.selfPeak + after.helpersPeak),
                mebibytes(before.selfPeak + before.helpersPeak));
    std::printf("app and helpers now, shared once:   %.1f MiB (before first use: %.1f MiB)\n",
                mebibytes(after.sharedOutNow), mebibytes(before.sharedOutNow));
    // Exits with 1 when any page came back without a check time or text.
    return checked == kPages ? 0 : 1;
}

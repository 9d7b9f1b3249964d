// A calendar request with a long text, as an extension's helper queues it, taken by the send
// processor and shown in the real "Add to Calendar" window (offscreen). For each text: the time
// from taking the queue to the window shown and the event loop free again, and the memory the
// app process took for it beyond what it held before (peak resident size), next to the size of
// the text. A reminder of the same text, added to the app's own folder at once, is measured
// next to them the same way, up to its outcome.
//
// Each case runs in a process of its own, on a temporary home, so that each peak is its own:
// this program queues the request and starts itself again with --show to take it. A case that
// takes longer than a limit is ended and reported as such.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/core/send/send_processor.h"
#include "app/platform/calendar/vdir_calendar_store.h"
#include "app/platform/notifications/user_notifications.h"
#include "app/ui/dialogs/event_draft_view.h"
#include "app/ui/dialogs/event_draft_windows.h"
#include "platform/notify_center.h"
#include "platform/sqlite_defaults_store.h"
#include "process_status.h"
#include "shared/app_group.h"
#include "shared/send_queue.h"
#include "silent_notify_center.h"
#include "temporary_folder.h"

namespace {

using namespace velmora;
using namespace velmora::app;
using velmora::testing::SilentNotifyCenter;

constexpr std::chrono::seconds kCaseLimit{180};

// Asked once a request's outcome is known.
class NoNotifications final : public UserNotificationCenter {
  public:
    void requestAuthorization(std::function<void(bool)> answer) override {
        asked = true;
        answer(false);
    }
    void add(const UserNotification&) override {}
    bool asked = false;
};

// The last one is a reminder (no window: added at once) for comparison.
enum class Kind { unbroken, words, lines, reminder };

struct Case {
    Kind kind;
    std::size_t bytes;
};

const char* nameOf(Kind kind) {
    switch (kind) {
        case Kind::unbroken:
            return "letters without a space";
        case Kind::words:
            return "words, one paragraph";
        case Kind::lines:
            return "lines of 80";
        case Kind::reminder:
            return "reminder, words";
    }
    return "";
}

// `bytes` of text starting with a date, so that the date detector has something to find.
std::string textOf(Kind kind, std::size_t bytes) {
    std::string text = "Meeting tomorrow at 3pm ";
    if (kind == Kind::unbroken) text = "Meeting tomorrow at 3pm:";
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
    std::size_t column = 0;
    while (text.size() < bytes) {
        const std::size_t at = text.size();
        char c = kLetters[at % 26];
        if ((kind == Kind::words || kind == Kind::reminder) && at % 7 == 0) c = ' ';
        if (kind == Kind::lines && ++column % 80 == 0) c = '\n';
        text.push_back(c);
    }
    return text;
}

// The app's side: takes the queue and shows the window (or adds the reminder); prints
// "milliseconds kilobytes".
int show(int argc, char** argv, bool reminder) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto shared = platform::openDefaultsSuite(appGroupIdentifier());
    auto preferences = platform::openDefaultsSuite(kStandardSuiteName);
    if (!shared || !preferences) return 2;
    // Allowed on the permissions page.
    if (!preferences->setValue("calendarAccess.reminders", std::string("fullAccess"))) return 2;
    SilentNotifyCenter notifyCenter;
    NoNotifications notifications;
    EventDraftWindows windows;
    SendProcessor processor(
        SendQueue(*shared, notifyCenter),
        std::make_unique<VdirCalendarStore>(*preferences, AccessRequester::background),
        notifications, windows);
    // Qt's own first-use costs (fonts, styles) are not the text's.
    {
        EventDraftWindows warmUp;
        warmUp.present(EventDraft{QStringLiteral("warm"), QDateTime::currentDateTime(),
                                  QDateTime::currentDateTime(), false, QString(), QString()},
                       {});
        QApplication::processEvents();
    }
    QApplication::processEvents();
    const long before = bench::statusKilobytes(getpid(), "VmRSS");
    bench::resetPeak();

    QElapsedTimer clock;
    clock.start();
    processor.processPending();
    EventDraftView* window = windows.calendarWindow();
    for (int round = 0; round < 3 || (reminder && !notifications.asked); ++round) {
        QApplication::processEvents();
    }
    const qint64 elapsed = clock.elapsed();
    if (!reminder && (!window || !window->isVisible())) return 3;
    const long peak = bench::statusKilobytes(getpid(), "VmHWM");
    std::printf("%lld %ld\n", static_cast<long long>(elapsed), peak - before);
    return 0;
}

struct Figures {
    bool done = false;
    long long milliseconds = 0;
    long kilobytes = 0;
};

Figures runCase(const char* self, const Case& c) {
    const bench::TemporaryFolder home;
    bench::useHomeIn(home.path());
    {
        auto shared = platform::openDefaultsSuite(appGroupIdentifier());
        SilentNotifyCenter notifyCenter;
        const auto target = c.kind == Kind::reminder ? SendRequest::Target::reminders
                                                     : SendRequest::Target::calendar;
        SendRequest request{target, textOf(c.kind, c.bytes), "", "", 0};
        if (!shared || !SendQueue(*shared, notifyCenter).enqueue(request)) return {};
    }
    int output[2];
    if (pipe(output) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        // Qt's warnings about the offscreen platform are not figures.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        close(output[0]);
        close(output[1]);
        execl(self, self, "--show", c.kind == Kind::reminder ? "reminder" : "calendar",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    const auto deadline = std::chrono::steady_clock::now() + kCaseLimit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            close(output[0]);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    char line[128] = {};
    const ssize_t got = read(output[0], line, sizeof line - 1);
    close(output[0]);
    Figures figures;
    if (got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        std::sscanf(line, "%lld %ld", &figures.milliseconds, &figures.kilobytes) == 2) {
        figures.done = true;
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--show") == 0) {
        return show(argc, argv, std::strcmp(argv[2], "reminder") == 0);
    }

    constexpr std::size_t kKilobyte = 1000;
    constexpr std::size_t kMegabyte = 1000 * kKilobyte;
    // The helper's message limit is 64 MiB, the request's other fields and quoting included.
    constexpr std::size_t kLargest = 64 * 1024 * 1024 - 4096;
    std::vector<Case> cases;
    // Sizes given on the command line, in bytes, run with every kind.
    for (int i = 1; i < argc; ++i) {
        const std::size_t bytes = std::strtoull(argv[i], nullptr, 10);
        for (Kind kind : {Kind::unbroken, Kind::words, Kind::lines, Kind::reminder}) {
            cases.push_back({kind, bytes});
        }
    }
    if (cases.empty()) {
        for (std::size_t bytes : {30 * kKilobyte, 300 * kKilobyte, 3 * kMegabyte, kLargest}) {
            for (Kind kind : {Kind::unbroken, Kind::words, Kind::lines, Kind::reminder}) {
                cases.push_back({kind, bytes});
            }
        }
    }

    std::printf("%-26s %12s %16s %16s\n", "request text", "bytes", "shown or added",
                "memory taken");
    for (const Case& c : cases) {
        const Figures figures = runCase(argv[0], c);
        if (!figures.done) {
            std::printf("%-26s %12zu   more than %lld s or failed\n", nameOf(c.kind), c.bytes,
                        static_cast<long long>(kCaseLimit.count()));
        } else {
            std::printf("%-26s %12zu %13lld ms %10.1f MiB (%.1fx the text)\n", nameOf(c.kind),
                        c.bytes, figures.milliseconds, figures.kilobytes / 1024.0,
                        figures.kilobytes * 1024.0 / static_cast<double>(c.bytes));
        }
        std::fflush(stdout);
    }
    return 0;
}

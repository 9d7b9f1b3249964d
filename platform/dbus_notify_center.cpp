#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/notify_center.h"
#include "platform/system_log.h"

namespace velmora::platform {
namespace {

constexpr const char* kPath = "/com/quornest/velmora/Notify";
constexpr const char* kInterface = "com.quornest.velmora.Notify";
constexpr const char* kMember = "Posted";
constexpr const char* kLogCategory = "notify";

// D-Bus strings cannot hold NUL; sd-bus itself refuses invalid UTF-8.
bool isSendableName(std::string_view name) { return name.find('\0') == std::string_view::npos; }

// The bus daemon and sd-bus read escapes in match rules differently, so a name with an
// apostrophe or a backslash is matched on the listener thread alone (onSignal checks arg0).
std::string matchRule(const std::string& name) {
    std::string rule = std::string("type='signal',path='") + kPath + "',interface='" + kInterface +
                       "',member='" + kMember + "'";
    if (name.find_first_of("'\\") == std::string::npos) rule += ",arg0='" + name + "'";
    return rule;
}

class InertRegistration final : public NotifyRegistration {};

// What the listener thread needs; shared with that thread so that a registration destroyed
// from inside its own handler can let the thread finish on its own.
struct Listener {
    std::string name;
    Executor executor;
    std::shared_ptr<std::function<void()>> handler;
    sd_bus* bus = nullptr;
    sd_bus_slot* slot = nullptr;
    int stopFd = -1;
    std::atomic<bool> stopping{false};

    ~Listener() {
        sd_bus_slot_unref(slot);
        sd_bus_flush_close_unref(bus);
        if (stopFd >= 0) ::close(stopFd);
    }

    static int onSignal(sd_bus_message* message, void* userdata, sd_bus_error*) {
        auto* listener = static_cast<Listener*>(userdata);
        // The match rule filtered already, but a rule without arg0 (see matchRule) or a bus
        // that does not honour it must still never call the handler for another notice.
        if (listener->stopping.load() || !sd_bus_message_is_signal(message, kInterface, kMember)) {
            return 0;
        }
        const char* path = sd_bus_message_get_path(message);
        if (!path || std::strcmp(path, kPath) != 0) return 0;
        if (sd_bus_message_has_signature(message, "s") <= 0) return 0;
        const char* posted = nullptr;
        if (sd_bus_message_read(message, "s", &posted) < 0 || !posted) return 0;
        if (listener->name != posted) return 0;
        try {
            listener->executor([handler = listener->handler] { (*handler)(); });
        } catch (...) {
            logError(kLogCategory, "an executor refused a notice for " + listener->name);
        }
        return 0;
    }

    void run() {
        while (!stopping.load()) {
            const int processed = sd_bus_process(bus, nullptr);
            if (processed < 0) {
                logError(kLogCategory, "lost the session bus while observing " + name);
                return;
            }
            if (processed > 0) continue;
            if (!waitForWork()) return;
        }
    }

    // Waits for the bus or the stop signal; false when stopping or the wait failed.
    bool waitForWork() {
        uint64_t deadline = 0;
        int timeoutMs = -1;
        if (sd_bus_get_timeout(bus, &deadline) > 0 &&
            deadline != std::numeric_limits<uint64_t>::max()) {
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            const uint64_t nowUs = static_cast<uint64_t>(now.tv_sec) * 1000000u +
                                   static_cast<uint64_t>(now.tv_nsec) / 1000u;
            const uint64_t leftMs = deadline > nowUs ? (deadline - nowUs + 999) / 1000 : 0;
            timeoutMs = static_cast<int>(std::min<uint64_t>(leftMs, 60000));
        }
        const int events = sd_bus_get_events(bus);
        if (events < 0) return false;
        pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(events), 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0) return errno == EINTR;
        return !(fds[1].revents & POLLIN);
    }
};

class DBusNotifyRegistration final : public NotifyRegistration {
  public:
    explicit DBusNotifyRegistration(std::shared_ptr<Listener> listener)
        : listener_(std::move(listener)) {
        thread_ = std::thread([listener = listener_] { listener->run(); });
    }

    ~DBusNotifyRegistration() override {
        listener_->stopping.store(true);
        const uint64_t one = 1;
        while (::write(listener_->stopFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
        // A handler run inline on the listener thread may drop its own registration.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }

  private:
    std::shared_ptr<Listener> listener_;
    std::thread thread_;
};

class DBusNotifyCenter final : public NotifyCenter {
  public:
    ~DBusNotifyCenter() override {
        std::lock_guard lock(mutex_);
        dropBus();
    }

    void post(std::string_view name) override {
        if (!isSendableName(name)) return;
        const std::string posted(name);
        std::lock_guard lock(mutex_);
        // A second try on a fresh connection covers a bus that went away since the last post.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!ensureBus()) return;
            int result = sd_bus_emit_signal(bus_, kPath, kInterface, kMember, "s", posted.c_str());
            if (result == -EINVAL) return;  // not a name D-Bus can carry
            if (result >= 0) result = sd_bus_flush(bus_);
            if (result >= 0) {
                discardIncoming();
                return;
            }
            dropBus();
        }
    }

    std::unique_ptr<NotifyRegistration> observe(std::string name, Executor executor,
                                                std::function<void()> handler) override {
        if (!executor || !handler || !isSendableName(name)) {
            return std::make_unique<InertRegistration>();
        }
        auto listener = std::make_shared<Listener>();
        listener->name = std::move(name);
        listener->executor = std::move(executor);
        listener->handler = std::make_shared<std::function<void()>>(std::move(handler));
        listener->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (listener->stopFd < 0 || sd_bus_open_user(&listener->bus) < 0) {
            listener->bus = nullptr;
            return std::make_unique<InertRegistration>();
        }
        const std::string rule = matchRule(listener->name);
        // Synchronous: the bus daemon knows the rule before observe() returns.
        if (sd_bus_add_match(listener->bus, &listener->slot, rule.c_str(), &Listener::onSignal,
                             listener.get()) < 0) {
            logError(kLogCategory, "cannot observe " + listener->name);
            return std::make_unique<InertRegistration>();
        }
        try {
            return std::make_unique<DBusNotifyRegistration>(std::move(listener));
        } catch (const std::system_error&) {
            logError(kLogCategory, "cannot start a listener thread");
            return std::make_unique<InertRegistration>();
        }
    }

  private:
    bool ensureBus() {
        if (bus_ && busOwner_ != ::getpid()) {
            // A connection inherited through fork belongs to the parent: leave it alone.
            bus_ = nullptr;
        }
        if (bus_ && sd_bus_is_open(bus_) <= 0) dropBus();
        if (bus_) return true;
        if (sd_bus_open_user(&bus_) < 0) {
            bus_ = nullptr;
            return false;
        }
        busOwner_ = ::getpid();
        return true;
    }

    void dropBus() {
        if (bus_ && busOwner_ == ::getpid()) sd_bus_flush_close_unref(bus_);
        bus_ = nullptr;
    }

    // Replies and signals addressed to this connection would otherwise pile up unread.
    void discardIncoming() {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
    }

    std::mutex mutex_;
    sd_bus* bus_ = nullptr;
    pid_t busOwner_ = 0;
};

}  // namespace

std::unique_ptr<NotifyCenter> makeDBusNotifyCenter() {
    return std::make_unique<DBusNotifyCenter>();
}

NotifyCenter& processNotifyCenter() {
    // Never destroyed: a post from another static's destructor or a late thread stays safe.
    static NotifyCenter& center = *makeDBusNotifyCenter().release();
    return center;
}

}  // namespace velmora::platform

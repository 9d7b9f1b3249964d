#include "app/platform/calendar/eds_connection.h"

#include <libecal/libecal.h>

#include <string>
#include <thread>
#include <utility>

#include "app/platform/calendar/eds_errors.h"
#include "platform/system_log.h"

namespace velmora::app {
namespace {

// Connecting returns at once instead of waiting for the backend to report itself online: a
// wait of 0 means no limit, and a local calendar is usable as soon as it is opened.
constexpr guint32 kDoNotWaitForConnected = static_cast<guint32>(-1);

// What one try at a save came to. `text` is for the user, `detail` (the server's own words)
// for the log.
struct Attempt {
    enum Outcome { saved, lost, refused } outcome = saved;
    std::string text;
    std::string detail;
};

bool isConnectionLost(const GError* error) {
    return error && meansServerGone(error->domain, error->code);
}

// Takes `error` (which may be null) into a failed attempt.
Attempt failed(GError* error, const char* text, const char* lostText) {
    Attempt attempt;
    attempt.outcome = isConnectionLost(error) ? Attempt::lost : Attempt::refused;
    attempt.text = attempt.outcome == Attempt::lost ? lostText : text;
    attempt.detail = error && error->message ? error->message : text;
    if (error) g_error_free(error);
    return attempt;
}

constexpr const char kNotAnswering[] = "The calendar server is not answering.";

}  // namespace

struct EdsConnection::Worker {
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GCancellable* cancellable = g_cancellable_new();
    // Owned by the thread: made, used and released there only.
    ESourceRegistry* registry = nullptr;
    ECalClient* taskList = nullptr;
    ECalClient* calendar = nullptr;
    std::thread thread;

    Worker() {
        thread = std::thread([this] {
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
            g_clear_object(&taskList);
            g_clear_object(&calendar);
            g_clear_object(&registry);
            // Lets the released objects' last callbacks run before the context goes.
            while (g_main_context_iteration(context, FALSE)) {
            }
            g_main_context_pop_thread_default(context);
        });
    }

    ~Worker() {
        g_cancellable_cancel(cancellable);
        g_main_context_invoke(
            context,
            [](gpointer data) {
                g_main_loop_quit(static_cast<GMainLoop*>(data));
                return G_SOURCE_REMOVE;
            },
            loop);
        thread.join();
        g_main_loop_unref(loop);
        g_main_context_unref(context);
        g_object_unref(cancellable);
    }

    // The client of the default collection, connected on first use; null with `why` set when
    // it cannot be had.
    ECalClient* client(EdsCollection collection, Attempt& why) {
        ECalClient*& slot = collection == EdsCollection::taskList ? taskList : calendar;
        if (slot) return slot;
        GError* failure = nullptr;
        if (!registry) {
            registry = e_source_registry_new_sync(cancellable, &failure);
            if (!registry) {
                why = failed(failure, "The calendar server is not available.", kNotAnswering);
                return nullptr;
            }
        }
        ESource* source = collection == EdsCollection::taskList
                              ? e_source_registry_ref_default_task_list(registry)
                              : e_source_registry_ref_default_calendar(registry);
        if (!source) {
            why = failed(nullptr, "There is no default list to add to.", kNotAnswering);
            return nullptr;
        }
        const ECalClientSourceType type = collection == EdsCollection::taskList
                                              ? E_CAL_CLIENT_SOURCE_TYPE_TASKS
                                              : E_CAL_CLIENT_SOURCE_TYPE_EVENTS;
        EClient* connected =
            e_cal_client_connect_sync(source, type, kDoNotWaitForConnected, cancellable, &failure);
        g_object_unref(source);
        if (!connected) {
            why = failed(failure, "The default list could not be opened.", kNotAnswering);
            return nullptr;
        }
        slot = E_CAL_CLIENT(connected);
        return slot;
    }

    // Forgets the connection to the server, so that the next client is asked for afresh.
    void forget(EdsCollection collection) {
        g_clear_object(collection == EdsCollection::taskList ? &taskList : &calendar);
        g_clear_object(&registry);
    }

    // One try. `again` says that an earlier try may have reached the server before it went
    // away: the item then already exists under its UID, which counts as saved.
    Attempt attempt(const EdsItem& item, bool again) {
        Attempt result;
        ECalClient* target = client(item.collection, result);
        if (!target) return result;
        ICalComponent* calendarComponent =
            i_cal_component_new_from_string(item.calendarText.c_str());
        if (!calendarComponent) return failed(nullptr, "The item could not be read.", "");
        const ICalComponentKind kind = item.collection == EdsCollection::taskList
                                           ? I_CAL_VTODO_COMPONENT
                                           : I_CAL_VEVENT_COMPONENT;
        ICalComponent* component = i_cal_component_get_first_component(calendarComponent, kind);
        GError* failure = nullptr;
        const char* refusal = "The calendar server refused to store it.";
        bool saved = false;
        if (component) {
            bool zoneReady = true;
            if (!item.timeZoneLocation.empty()) {
                // The calendar keeps the zone's definition, so every client shows the item at
                // that zone's wall time.
                ICalTimezone* zone =
                    i_cal_timezone_get_builtin_timezone(item.timeZoneLocation.c_str());
                if (!zone) refusal = "The calendar does not know the event's time zone.";
                zoneReady =
                    zone && e_cal_client_add_timezone_sync(target, zone, cancellable, &failure);
            }
            gchar* uid = nullptr;
            saved = zoneReady &&
                    e_cal_client_create_object_sync(target, component, E_CAL_OPERATION_FLAG_NONE,
                                                    &uid, cancellable, &failure);
            g_free(uid);
            g_object_unref(component);
        }
        g_object_unref(calendarComponent);
        if (!saved && again && failure &&
            g_error_matches(failure, E_CAL_CLIENT_ERROR,
                            E_CAL_CLIENT_ERROR_OBJECT_ID_ALREADY_EXISTS)) {
            g_error_free(failure);
            saved = true;
        }
        if (saved) return result;
        return failed(failure, refusal, kNotAnswering);
    }

    // A server that went away (it restarts on updates and after crashes) is connected to
    // again, and the save tried once more, before anything is reported.
    EdsSaveResult save(const EdsItem& item) {
        Attempt result = attempt(item, false);
        if (result.outcome == Attempt::lost && !g_cancellable_is_cancelled(cancellable)) {
            platform::logError("calendar", "connecting again after: " + result.detail);
            forget(item.collection);
            result = attempt(item, true);
        }
        if (result.outcome == Attempt::saved) return {};
        // Cancelled: the store is going, and nobody hears the answer.
        if (g_cancellable_is_cancelled(cancellable)) return {result.text};
        platform::logError("calendar", "could not save: " + result.detail);
        // A connection in a bad state is not kept for the next save.
        forget(item.collection);
        return {result.text};
    }
};

EdsConnection::EdsConnection() : worker_(std::make_unique<Worker>()) {}

EdsConnection::~EdsConnection() = default;

void EdsConnection::save(EdsItem item, Done done) {
    struct Job {
        Worker* worker;
        EdsItem item;
        Done done;
    };
    auto* job = new Job{worker_.get(), std::move(item), std::move(done)};
    g_main_context_invoke_full(
        worker_->context, G_PRIORITY_DEFAULT,
        [](gpointer data) {
            auto* job = static_cast<Job*>(data);
            if (!g_cancellable_is_cancelled(job->worker->cancellable)) {
                EdsSaveResult result = job->worker->save(job->item);
                if (!g_cancellable_is_cancelled(job->worker->cancellable)) {
                    job->done(std::move(result));
                }
            }
            return G_SOURCE_REMOVE;
        },
        job, [](gpointer data) { delete static_cast<Job*>(data); });
}

}  // namespace velmora::app

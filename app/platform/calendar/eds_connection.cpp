#include "app/platform/calendar/eds_connection.h"

#include <libecal/libecal.h>

#include <thread>
#include <utility>

namespace velmora::app {
namespace {

// Connecting returns at once instead of waiting for the backend to report itself online: a
// wait of 0 means no limit, and a local calendar is usable as soon as it is opened.
constexpr guint32 kDoNotWaitForConnected = static_cast<guint32>(-1);

std::string messageOf(GError* error, const char* fallback) {
    std::string message = error && error->message ? error->message : fallback;
    if (error) g_error_free(error);
    return message;
}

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

    // The client of the default collection, connected on first use; null with `error` set when
    // it cannot be had.
    ECalClient* client(EdsCollection collection, std::string& error) {
        ECalClient*& slot = collection == EdsCollection::taskList ? taskList : calendar;
        if (slot) return slot;
        GError* failure = nullptr;
        if (!registry) {
            registry = e_source_registry_new_sync(cancellable, &failure);
            if (!registry) {
                error = messageOf(failure, "The calendar server is not available.");
                return nullptr;
            }
        }
        ESource* source = collection == EdsCollection::taskList
                              ? e_source_registry_ref_default_task_list(registry)
                              : e_source_registry_ref_default_calendar(registry);
        if (!source) {
            error = "There is no default list to add to.";
            return nullptr;
        }
        const ECalClientSourceType type = collection == EdsCollection::taskList
                                              ? E_CAL_CLIENT_SOURCE_TYPE_TASKS
                                              : E_CAL_CLIENT_SOURCE_TYPE_EVENTS;
        EClient* connected =
            e_cal_client_connect_sync(source, type, kDoNotWaitForConnected, cancellable, &failure);
        g_object_unref(source);
        if (!connected) {
            error = messageOf(failure, "The default list could not be opened.");
            return nullptr;
        }
        slot = E_CAL_CLIENT(connected);
        return slot;
    }

    EdsSaveResult save(const EdsItem& item) {
        EdsSaveResult result;
        ECalClient* target = client(item.collection, result.error);
        if (!target) return result;
        GError* failure = nullptr;
        ICalComponent* calendarComponent =
            i_cal_component_new_from_string(item.calendarText.c_str());
        if (!calendarComponent) {
            result.error = "The item could not be read.";
            return result;
        }
        const ICalComponentKind kind = item.collection == EdsCollection::taskList
                                           ? I_CAL_VTODO_COMPONENT
                                           : I_CAL_VEVENT_COMPONENT;
        ICalComponent* component = i_cal_component_get_first_component(calendarComponent, kind);
        bool saved = false;
        if (component) {
            bool zoneReady = true;
            if (!item.timeZoneLocation.empty()) {
                // The calendar keeps the zone's definition, so every client shows the item at
                // that zone's wall time.
                ICalTimezone* zone =
                    i_cal_timezone_get_builtin_timezone(item.timeZoneLocation.c_str());
                zoneReady = zone && e_cal_client_add_timezone_sync(target, zone, cancellable,
                                                                   &failure);
            }
            gchar* uid = nullptr;
            saved = zoneReady && e_cal_client_create_object_sync(target, component,
                                                                 E_CAL_OPERATION_FLAG_NONE, &uid,
                                                                 cancellable, &failure);
            g_free(uid);
            g_object_unref(component);
        }
        g_object_unref(calendarComponent);
        if (!saved) {
            result.error = messageOf(failure, "The item could not be saved.");
            // A server that went away is asked for afresh next time.
            if (!g_cancellable_is_cancelled(cancellable)) {
                if (item.collection == EdsCollection::taskList) {
                    g_clear_object(&taskList);
                } else {
                    g_clear_object(&calendar);
                }
            }
        }
        return result;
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

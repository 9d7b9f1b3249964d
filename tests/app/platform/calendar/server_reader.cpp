/*
 * Reads back what the calendar server stored, so tests can check it from the server's side. The
 * constructor opens a source registry, takes the default task list or calendar from it and
 * connects a client. Both objects live in Client, which keeps the library's headers out of the
 * header file and releases them together. If a step fails, it records a test failure and leaves
 * the client null. After that, items() gives an empty map and instantIn() gives none instead of
 * crashing. keepRunningWhenTheSessionBusCloses stands apart and only changes a flag on the session
 * bus connection.
 */
#include "server_reader.h"

#include <gtest/gtest.h>
#include <libecal/libecal.h>

namespace velmora::testing {

// Owns one reference to each library object. Either pointer may stay null when the constructor
// gave up early.
struct ServerReader::Client {
    ESourceRegistry* registry = nullptr;
    ECalClient* client = nullptr;
    ~Client() {
        // The client is dropped before the registry it was found through, the reverse of the order
        // of creation.
        g_clear_object(&client);
        g_clear_object(&registry);
    }
};

namespace {

// Takes ownership of the error and frees it, so a caller can stream the message in one expression.
// A null error or a null message gives "unknown error".
std::string failure(GError* error) {
    std::string message = error && error->message ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

}  // namespace

void keepRunningWhenTheSessionBusCloses() {
    // With no session bus there is no connection to change, and the error is not asked for.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return;
    // Held to the end: the library shares one connection while someone holds it, and a new
    // one would end the process again.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
}

ServerReader::ServerReader(bool tasks) : client_(std::make_unique<Client>()) {
    GError* error = nullptr;
    // Without a registry there is no default source to connect to, so the constructor stops here
    // and the client stays null.
    client_->registry = e_source_registry_new_sync(nullptr, &error);
    if (!client_->registry) {
        ADD_FAILURE() << "no source registry: " << failure(error);
        return;
    }
    // The registry hands out a new reference here, which is dropped right after the connect
    // attempt.
    ESource* source = tasks ? e_source_registry_ref_default_task_list(client_->registry)
                            : e_source_registry_ref_default_calendar(client_->registry);
    // The largest guint32 is passed as the time to wait for the backend to come online, so a
    // backend that is slow to start is not counted as a failure.
    EClient* connected = e_cal_client_connect_sync(
        source, tasks ? E_CAL_CLIENT_SOURCE_TYPE_TASKS : E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
        static_cast<guint32>(-1), nullptr, &error);
    g_object_unref(source);
    if (!connected) {
        ADD_FAILURE() << "no client: " << failure(error);
        return;
    }
    // The client keeps the reference that the connect call returned, and Client's destructor drops
    // it.
    client_->client = E_CAL_CLIENT(connected);
}

ServerReader::~ServerReader() = default;

std::map<std::string, std::string> ServerReader::items() const {
    std::map<std::string, std::string> result;
    if (!client_->client) return result;
    GSList* components = nullptr;
    GError* error = nullptr;
    // The query "#t" matches every object, so the list holds all items of the source.
    if (!e_cal_client_get_object_list_sync(client_->client, "#t", &components, nullptr, &error)) {
        ADD_FAILURE() << failure(error);
        return result;
    }
    for (GSList* link = components; link; link = link->next) {
        auto* component = static_cast<ICalComponent*>(link->data);
        gchar* text = i_cal_component_as_ical_string(component);
        const char* uid = i_cal_component_get_uid(component);
        // An item without a UID is stored under the empty key. Items that share a UID overwrite
        // one another, so the last one listed wins.
        result[uid ? uid : ""] = text;
        // The string is copied into the map first, so it can be freed here.
        g_free(text);
    }
    // Frees the list together with the components it holds.
    e_client_util_free_object_slist(components);
    return result;
}

std::optional<std::time_t> ServerReader::instantIn(const std::string& localTime,
                                                   const std::string& tzid) const {
    if (!client_->client) return std::nullopt;
    ICalTimezone* zone = nullptr;
    GError* error = nullptr;
    // The zone's definition comes from the calendar itself, not from the system's zone data. This
    // shows whether the store sent the zone along with the item.
    if (!e_cal_client_get_timezone_sync(client_->client, tzid.c_str(), &zone, nullptr, &error)) {
        ADD_FAILURE() << "the calendar lacks the zone " << tzid << ": " << failure(error);
        return std::nullopt;
    }
    // Example: "20260329T150000" in Europe/Berlin falls after that day's switch to summer time, so
    // it gives the instant 13:00 UTC.
    ICalTime* time = i_cal_time_new_from_string(localTime.c_str());
    const std::time_t instant = i_cal_time_as_timet_with_zone(time, zone);
    g_object_unref(time);
    return instant;
}

}  // namespace velmora::testing

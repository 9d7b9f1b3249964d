/*
 * Checks meansServerGone, which sorts an error by its GError domain and code. Errors that show the
 * calendar server can no longer be reached count as gone. Refusals and other answers from a server
 * that is still running do not count, and neither does cancellation.
 */
#include "app/platform/calendar/eds_errors.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libedataserver/libedataserver.h>

namespace velmora::app {
namespace {

TEST(EdsErrorsTest, OnlyAServerOutOfReachCountsAsGone) {
    // One row of the table: a GError domain and code, given apart rather than as a GError, with
    // the expected verdict in gone.
    struct Case {
        const char* name;
        GQuark domain;
        int code;
        bool gone;
    } cases[] = {
        // What a save meets after the factory exited: the proxy's name has no owner.
        {"name without an owner", G_IO_ERROR, G_IO_ERROR_FAILED, true},
        {"factory could not be started", G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_CHILD_EXITED, true},
        {"name unknown to the bus", G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN, true},
        {"no reply", G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY, true},
        {"bus disconnected", G_DBUS_ERROR, G_DBUS_ERROR_DISCONNECTED, true},
        {"stale object path of a restarted factory", G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT,
         true},
        {"connection closed", G_IO_ERROR, G_IO_ERROR_CLOSED, true},
        {"broken pipe", G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE, true},
        {"client library's own bus error", E_CLIENT_ERROR, E_CLIENT_ERROR_DBUS_ERROR, true},
        // Answers of a server that is there: reconnecting cannot help, and "not answering"
        // would be untrue.
        {"access denied was taken for a lost server", G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED,
         false},
        {"invalid arguments were taken for a lost server", G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
         false},
        {"file not found was taken for a lost server", G_DBUS_ERROR, G_DBUS_ERROR_FILE_NOT_FOUND,
         false},
        {"permission denied was taken for a lost server", G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED,
         false},
        {"not found was taken for a lost server", G_IO_ERROR, G_IO_ERROR_NOT_FOUND, false},
        {"cancelled", G_IO_ERROR, G_IO_ERROR_CANCELLED, false},
        {"server's refusal", E_CLIENT_ERROR, E_CLIENT_ERROR_PERMISSION_DENIED, false},
    };
    // Every row is checked even after one fails, since EXPECT_EQ does not stop the loop.
    for (const auto& c : cases) {
        // Failure messages carry the row's name, because otherwise only a bare true or false would
        // tell the rows apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(meansServerGone(c.domain, c.code), c.gone);
    }
}

}  // namespace
}  // namespace velmora::app

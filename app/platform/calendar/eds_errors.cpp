#include "app/platform/calendar/eds_errors.h"

#include <gio/gio.h>
#include <libedataserver/libedataserver.h>

namespace velmora::app {

bool meansServerGone(GQuark domain, int code) {
    if (domain == G_DBUS_ERROR) {
        switch (code) {
            case G_DBUS_ERROR_SERVICE_UNKNOWN:
            case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
            case G_DBUS_ERROR_NO_REPLY:
            case G_DBUS_ERROR_DISCONNECTED:
            case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
            case G_DBUS_ERROR_SPAWN_FORK_FAILED:
            case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
            case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
            case G_DBUS_ERROR_SPAWN_FAILED:
            case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
            case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
            case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
            case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
            case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
            case G_DBUS_ERROR_SPAWN_FILE_INVALID:
            case G_DBUS_ERROR_SPAWN_NO_MEMORY:
            // A factory that started again serves its lists under new object paths: the old
            // ones are unknown to it.
            case G_DBUS_ERROR_UNKNOWN_OBJECT:
            case G_DBUS_ERROR_UNKNOWN_METHOD:
                return true;
            default:
                return false;
        }
    }
    if (domain == G_IO_ERROR) {
        switch (code) {
            case G_IO_ERROR_CLOSED:
            // Also the code of a connection closed by its peer.
            case G_IO_ERROR_BROKEN_PIPE:
            // The proxy of a name that lost its owner (the factory exited) has no code of its
            // own for it: it fails with this one before anything is sent.
            case G_IO_ERROR_FAILED:
                return true;
            default:
                return false;
        }
    }
    return domain == E_CLIENT_ERROR && code == E_CLIENT_ERROR_DBUS_ERROR;
}

}  // namespace velmora::app

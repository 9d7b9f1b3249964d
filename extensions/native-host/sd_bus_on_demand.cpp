// Loads libsystemd when the first sd-bus call is made, not when the host starts.
//
// Most messages (reading settings, file chunks) never touch the session bus, and loading
// libsystemd with its compression and crypto libraries costs more than answering such a
// message. This file defines the sd-bus functions the host calls; each forwards to the real
// one, looked up in libsystemd.so.0 on first use. It is linked into the host executables only,
// which are linked with --as-needed, so libsystemd is not among the libraries loaded at start.
// A function missing here still works: the linker then takes it, and libsystemd, directly.
#include <dlfcn.h>
#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>

namespace {

void* systemdLibrary() {
    static void* const library = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    return library;
}

template <class Function>
Function lookUp(const char* name) {
    void* library = systemdLibrary();
    return library ? reinterpret_cast<Function>(::dlsym(library, name)) : nullptr;
}

}  // namespace

// Without the library, calls fail as sd-bus itself fails: a negative errno, or no object.
#define VELMORA_FORWARD(Result, name, failure, parameters, arguments) \
    extern "C" Result name parameters {                               \
        static const auto real = lookUp<decltype(&name)>(#name);      \
        return real ? real arguments : failure;                       \
    }

VELMORA_FORWARD(int, sd_bus_open_user, -ENOSYS, (sd_bus * *bus), (bus))
VELMORA_FORWARD(int, sd_bus_is_open, -ENOSYS, (sd_bus * bus), (bus))
VELMORA_FORWARD(int, sd_bus_flush, -ENOSYS, (sd_bus * bus), (bus))
VELMORA_FORWARD(sd_bus*, sd_bus_flush_close_unref, nullptr, (sd_bus * bus), (bus))
VELMORA_FORWARD(int, sd_bus_get_fd, -ENOSYS, (sd_bus * bus), (bus))
VELMORA_FORWARD(int, sd_bus_get_events, -ENOSYS, (sd_bus * bus), (bus))
VELMORA_FORWARD(int, sd_bus_get_timeout, -ENOSYS, (sd_bus * bus, std::uint64_t* timeout),
                (bus, timeout))
VELMORA_FORWARD(int, sd_bus_process, -ENOSYS, (sd_bus * bus, sd_bus_message** message),
                (bus, message))
VELMORA_FORWARD(int, sd_bus_set_method_call_timeout, -ENOSYS, (sd_bus * bus, std::uint64_t usec),
                (bus, usec))
VELMORA_FORWARD(int, sd_bus_send, -ENOSYS,
                (sd_bus * bus, sd_bus_message* message, std::uint64_t* cookie),
                (bus, message, cookie))
VELMORA_FORWARD(int, sd_bus_add_match, -ENOSYS,
                (sd_bus * bus, sd_bus_slot** slot, const char* match,
                 sd_bus_message_handler_t callback, void* userdata),
                (bus, slot, match, callback, userdata))
VELMORA_FORWARD(sd_bus_slot*, sd_bus_slot_unref, nullptr, (sd_bus_slot * slot), (slot))
VELMORA_FORWARD(int, sd_bus_call_methodv, -ENOSYS,
                (sd_bus * bus, const char* destination, const char* path, const char* interface,
                 const char* member, sd_bus_error* error, sd_bus_message** reply, const char* types,
                 va_list list),
                (bus, destination, path, interface, member, error, reply, types, list))
VELMORA_FORWARD(int, sd_bus_emit_signalv, -ENOSYS,
                (sd_bus * bus, const char* path, const char* interface, const char* member,
                 const char* types, va_list list),
                (bus, path, interface, member, types, list))
VELMORA_FORWARD(int, sd_bus_message_new_method_call, -ENOSYS,
                (sd_bus * bus, sd_bus_message** message, const char* destination, const char* path,
                 const char* interface, const char* member),
                (bus, message, destination, path, interface, member))
VELMORA_FORWARD(sd_bus_message*, sd_bus_message_unref, nullptr, (sd_bus_message * message),
                (message))
VELMORA_FORWARD(int, sd_bus_message_appendv, -ENOSYS,
                (sd_bus_message * message, const char* types, va_list list), (message, types, list))
VELMORA_FORWARD(int, sd_bus_message_append_strv, -ENOSYS,
                (sd_bus_message * message, char** strings), (message, strings))
VELMORA_FORWARD(int, sd_bus_message_readv, -ENOSYS,
                (sd_bus_message * message, const char* types, va_list list), (message, types, list))
VELMORA_FORWARD(int, sd_bus_message_enter_container, -ENOSYS,
                (sd_bus_message * message, char type, const char* contents),
                (message, type, contents))
VELMORA_FORWARD(int, sd_bus_message_set_auto_start, -ENOSYS,
                (sd_bus_message * message, int autoStart), (message, autoStart))
VELMORA_FORWARD(int, sd_bus_call, -ENOSYS,
                (sd_bus * bus, sd_bus_message* message, std::uint64_t usec, sd_bus_error* error,
                 sd_bus_message** reply),
                (bus, message, usec, error, reply))
VELMORA_FORWARD(int, sd_bus_message_set_expect_reply, -ENOSYS,
                (sd_bus_message * message, int expectReply), (message, expectReply))
VELMORA_FORWARD(const char*, sd_bus_message_get_path, nullptr, (sd_bus_message * message),
                (message))
VELMORA_FORWARD(int, sd_bus_message_has_signature, -ENOSYS,
                (sd_bus_message * message, const char* signature), (message, signature))
VELMORA_FORWARD(int, sd_bus_message_is_signal, -ENOSYS,
                (sd_bus_message * message, const char* interface, const char* member),
                (message, interface, member))

// The variadic calls go through their va_list forms.
extern "C" int sd_bus_call_method(sd_bus* bus, const char* destination, const char* path,
                                  const char* interface, const char* member, sd_bus_error* error,
                                  sd_bus_message** reply, const char* types, ...) {
    va_list list;
    va_start(list, types);
    const int result =
        sd_bus_call_methodv(bus, destination, path, interface, member, error, reply, types, list);
    va_end(list);
    return result;
}

extern "C" int sd_bus_emit_signal(sd_bus* bus, const char* path, const char* interface,
                                  const char* member, const char* types, ...) {
    va_list list;
    va_start(list, types);
    const int result = sd_bus_emit_signalv(bus, path, interface, member, types, list);
    va_end(list);
    return result;
}

extern "C" int sd_bus_message_append(sd_bus_message* message, const char* types, ...) {
    va_list list;
    va_start(list, types);
    const int result = sd_bus_message_appendv(message, types, list);
    va_end(list);
    return result;
}

extern "C" int sd_bus_message_read(sd_bus_message* message, const char* types, ...) {
    va_list list;
    va_start(list, types);
    const int result = sd_bus_message_readv(message, types, list);
    va_end(list);
    return result;
}

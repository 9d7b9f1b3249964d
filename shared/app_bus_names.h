// Where the running app answers on the session bus: the name that makes it the one instance,
// and the object that serves org.freedesktop.Application there.
#pragma once

namespace velmora {

inline constexpr char kAppBusName[] = "com.quornest.velmora";
inline constexpr char kAppObjectPath[] = "/com/quornest/velmora";
inline constexpr char kApplicationInterface[] = "org.freedesktop.Application";

}  // namespace velmora

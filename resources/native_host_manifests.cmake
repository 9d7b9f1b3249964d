# The browsers' native-messaging host manifests for the five helpers built from
# extensions/native-host. A browser starts a helper only when a manifest names it and lists the
# calling extension, so the extensions' identifiers are settings of this build:
#
#   VELMORA_CHROMIUM_EXTENSION_ID_<HOST>  the 32-letter ID (letters a to p) that Chromium and
#       Google Chrome give the extension. The defaults, 32 times the same letter, are
#       placeholders that no real extension has: set each to the ID of the published extension.
#   VELMORA_FIREFOX_EXTENSION_ID_<HOST>   the extension's own Firefox ID (its
#       browser_specific_settings.gecko.id): "<host>@velmora.quornest.com" by default.
#
# The build tree holds manifests that name the build tree's helpers, in
# native-messaging-hosts/{chromium,firefox}/. `cmake --install` writes the installed ones,
# which name the installed helpers, either system-wide or into the installing user's folders:
#
#   VELMORA_NATIVE_HOST_MANIFESTS_SYSTEM_WIDE=ON (default): /etc/chromium/native-messaging-hosts,
#       /etc/opt/chrome/native-messaging-hosts and /usr/lib/mozilla/native-messaging-hosts.
#   OFF: ~/.config/chromium/NativeMessagingHosts, ~/.config/google-chrome/NativeMessagingHosts
#       (under $XDG_CONFIG_HOME when set) and ~/.mozilla/native-messaging-hosts.
set(VELMORA_NATIVE_HOSTS reelsweep relaypost hueprobe veilpick converter)
set(VELMORA_NATIVE_HOST_NAME_PREFIX "com.quornest.velmora")
option(VELMORA_NATIVE_HOST_MANIFESTS_SYSTEM_WIDE
       "Install the native-messaging host manifests system-wide instead of into the installing user's browser folders"
       ON)

set(velmora_extension_id_settings "")
set(velmora_placeholder_hosts "")
set(velmora_placeholder_letters a b c d e)
foreach(host IN LISTS VELMORA_NATIVE_HOSTS)
  string(TOUPPER "${host}" upper)
  list(POP_FRONT velmora_placeholder_letters letter)
  string(REPEAT "${letter}" 32 placeholder)
  set(VELMORA_CHROMIUM_EXTENSION_ID_${upper} "${placeholder}" CACHE STRING
      "Chromium-family extension ID allowed to start ${host} (32 letters a-p; the default is a placeholder)")
  set(VELMORA_FIREFOX_EXTENSION_ID_${upper} "${host}@velmora.quornest.com" CACHE STRING
      "Firefox extension ID (gecko id) allowed to start ${host}")
  set(chromium_id "${VELMORA_CHROMIUM_EXTENSION_ID_${upper}}")
  set(firefox_id "${VELMORA_FIREFOX_EXTENSION_ID_${upper}}")
  # Checked here because the values go into JSON and into the browsers' access checks as they are.
  if(NOT chromium_id MATCHES "^[a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p][a-p]$")
    message(FATAL_ERROR "VELMORA_CHROMIUM_EXTENSION_ID_${upper} must be 32 letters a-p, not '${chromium_id}'")
  endif()
  if(NOT firefox_id MATCHES "^([A-Za-z0-9._+-]*@[A-Za-z0-9._-]+|{[0-9A-Fa-f-]+})$")
    message(FATAL_ERROR "VELMORA_FIREFOX_EXTENSION_ID_${upper} must look like name@domain or {GUID}, not '${firefox_id}'")
  endif()
  if(chromium_id STREQUAL placeholder)
    list(APPEND velmora_placeholder_hosts ${host})
  endif()
  string(APPEND velmora_extension_id_settings
         "set(VELMORA_CHROMIUM_EXTENSION_ID_${upper} \"${chromium_id}\")\n"
         "set(VELMORA_FIREFOX_EXTENSION_ID_${upper} \"${firefox_id}\")\n")
endforeach()
if(velmora_placeholder_hosts)
  list(JOIN velmora_placeholder_hosts ", " velmora_placeholder_hosts)
  message(STATUS "Native-messaging manifests use placeholder Chromium extension IDs for: "
                 "${velmora_placeholder_hosts} (set VELMORA_CHROMIUM_EXTENSION_ID_<HOST>)")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/native-messaging/write_manifests.cmake)
velmora_write_native_host_manifests(${CMAKE_BINARY_DIR}/native-messaging-hosts
                                    ${VELMORA_LIBEXEC_DIR} ${VELMORA_NATIVE_HOSTS})

if(VELMORA_NATIVE_HOST_MANIFESTS_SYSTEM_WIDE)
  set(velmora_system_wide ON)
else()
  set(velmora_system_wide OFF)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/native-messaging/install_manifests.cmake.in
               ${CMAKE_BINARY_DIR}/native-messaging-hosts-install.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/native-messaging-hosts-install.cmake)

# velmora_native_host_manifest_folders(<system wide> <prefix> <chromium> <chrome> <firefox>)
# Sets the three variables to the folders where Chromium, Google Chrome and Firefox look for
# host manifests. <system wide> is a truth value or AUTO: AUTO means the installing user's
# folders for a <prefix> inside that user's home (a user cannot write /etc, and wants their own
# browsers to find the helpers) and the system's for any other prefix, an install for everyone.
# Runs inside `cmake --install`, where HOME and XDG_CONFIG_HOME are the installing user's.
function(velmora_native_host_manifest_folders system_wide prefix chromium chrome firefox)
  string(TOUPPER "${system_wide}" setting)
  if(setting STREQUAL "AUTO")
    set(system_wide ON)
    set(home "$ENV{HOME}")
    if(IS_ABSOLUTE "${home}" AND NOT home STREQUAL "/")
      cmake_path(IS_PREFIX home "${prefix}" NORMALIZE in_home)
      if(in_home)
        set(system_wide OFF)
      endif()
    endif()
  endif()
  if(system_wide)
    set(${chromium} "/etc/chromium/native-messaging-hosts" PARENT_SCOPE)
    set(${chrome} "/etc/opt/chrome/native-messaging-hosts" PARENT_SCOPE)
    set(${firefox} "/usr/lib/mozilla/native-messaging-hosts" PARENT_SCOPE)
    return()
  endif()
  if("$ENV{HOME}" STREQUAL "")
    message(FATAL_ERROR "HOME is not set: cannot install the native-messaging host manifests "
                        "into the user's browser folders")
  endif()
  # Chromium and Chrome keep their profiles under $XDG_CONFIG_HOME when it is set; Firefox
  # reads no other user folder than this one.
  set(config "$ENV{XDG_CONFIG_HOME}")
  if(NOT IS_ABSOLUTE "${config}")
    set(config "$ENV{HOME}/.config")
  endif()
  set(${chromium} "${config}/chromium/NativeMessagingHosts" PARENT_SCOPE)
  set(${chrome} "${config}/google-chrome/NativeMessagingHosts" PARENT_SCOPE)
  set(${firefox} "$ENV{HOME}/.mozilla/native-messaging-hosts" PARENT_SCOPE)
endfunction()

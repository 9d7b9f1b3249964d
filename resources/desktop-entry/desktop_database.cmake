# velmora_refresh_desktop_database(<applications folder> <made>)
# Rebuilds the folder's mimeinfo.cache with update-desktop-database (desktop-file-utils), which
# is where GIO and xdg-mime look up the program for an address scheme. Sets <made> to true when
# the folder had no cache before. Without the program it says what the user can do instead.
# Used by `cmake --install` and by the uninstaller.
function(velmora_refresh_desktop_database folder made)
  set(${made} FALSE PARENT_SCOPE)
  find_program(velmora_update_desktop_database update-desktop-database NO_CACHE)
  if(NOT velmora_update_desktop_database)
    message(STATUS "update-desktop-database (desktop-file-utils) is not installed: velmora: "
                   "addresses reach the app once the desktop database of ${folder} is refreshed")
    return()
  endif()
  if(NOT EXISTS "${folder}/mimeinfo.cache")
    set(${made} TRUE PARENT_SCOPE)
  endif()
  execute_process(COMMAND "${velmora_update_desktop_database}" "${folder}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "update-desktop-database ${folder} failed (${result}): velmora: addresses "
                    "may not reach the app")
  endif()
endfunction()

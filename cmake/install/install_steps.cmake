# The first and last steps of `cmake --install`, and the uninstaller it installs. The first
# refuses programs built before the build's settings last changed and notes which folders do
# not exist yet; the last installs the uninstaller and the record of the files and folders the
# install made (cmake/install/install_record.cmake).
#
# Call velmora_install_begins() before the first install rule and velmora_install_ends() after
# the last, in the top folder: install rules run in the order they are declared.
set(VELMORA_INSTALL_SCRIPTS_DIR ${CMAKE_CURRENT_LIST_DIR})

macro(velmora_install_begins)
  install(SCRIPT ${CMAKE_BINARY_DIR}/install-begin.cmake)
endmacro()

# The executables whose output folder is in the build tree's install layout, under <dir>.
function(velmora_programs_in_layout dir out)
  set(programs "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(output ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(type STREQUAL "EXECUTABLE" AND
       (output STREQUAL VELMORA_BIN_DIR OR output STREQUAL VELMORA_LIBEXEC_DIR))
      list(APPEND programs "$<TARGET_FILE:${target}>")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    velmora_programs_in_layout(${subdirectory} more)
    list(APPEND programs ${more})
  endforeach()
  set(${out} "${programs}" PARENT_SCOPE)
endfunction()

# velmora_install_ends(<folder>...): <folder>... are the folders the install rules write into,
# relative to the prefix or absolute.
function(velmora_install_ends)
  install(SCRIPT ${CMAKE_BINARY_DIR}/install-end.cmake)

  velmora_programs_in_layout(${PROJECT_SOURCE_DIR} programs)
  list(JOIN programs "\" \"" velmora_installed_programs)
  set(velmora_installed_programs "\"${velmora_installed_programs}\"")
  list(JOIN ARGN "\" \"" velmora_install_folders)
  set(velmora_install_folders "\"${velmora_install_folders}\"")
  set(VELMORA_BUILD_CONFIG_HEADER ${CMAKE_BINARY_DIR}/generated/velmora/build_config.h)
  set(velmora_manifests_system_wide "${VELMORA_NATIVE_HOST_MANIFESTS_SYSTEM_WIDE}")
  configure_file(${VELMORA_INSTALL_SCRIPTS_DIR}/install_begin.cmake.in
                 ${CMAKE_BINARY_DIR}/install-begin.cmake.generate @ONLY)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/install-begin.cmake
       INPUT ${CMAKE_BINARY_DIR}/install-begin.cmake.generate)
  configure_file(${VELMORA_INSTALL_SCRIPTS_DIR}/install_end.cmake.in
                 ${CMAKE_BINARY_DIR}/install-end.cmake @ONLY)

  # The uninstaller outlives the build tree, so it carries the code it shares with the install.
  set(database_code ${PROJECT_SOURCE_DIR}/resources/desktop-entry/desktop_database.cmake)
  set(record_code ${VELMORA_INSTALL_SCRIPTS_DIR}/install_record.cmake)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${database_code} ${record_code})
  file(READ ${database_code} velmora_desktop_database_code)
  file(READ ${record_code} velmora_install_record_code)
  configure_file(${VELMORA_INSTALL_SCRIPTS_DIR}/uninstall.cmake.in
                 ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY)
endfunction()

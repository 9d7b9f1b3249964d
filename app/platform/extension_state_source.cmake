# Asking the browser for the state of the extension bundles (on Linux: no state to be had).
add_library(velmora_app_extension_state_source STATIC
  ${CMAKE_CURRENT_LIST_DIR}/extension_state_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/extension_state_source.h)
target_include_directories(velmora_app_extension_state_source PUBLIC ${PROJECT_SOURCE_DIR})

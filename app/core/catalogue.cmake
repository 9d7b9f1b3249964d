# The extension bundles and the tool catalogue: fixed data and pure lookups, no Qt.
add_library(velmora_app_catalogue STATIC
  ${CMAKE_CURRENT_LIST_DIR}/catalogue_hosts.h
  ${CMAKE_CURRENT_LIST_DIR}/module.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module.h
  ${CMAKE_CURRENT_LIST_DIR}/module_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/velmora_extension.cpp
  ${CMAKE_CURRENT_LIST_DIR}/velmora_extension.h)
target_include_directories(velmora_app_catalogue PUBLIC ${PROJECT_SOURCE_DIR})

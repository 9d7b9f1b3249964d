# The browser-integration stand-in: showing an extension's settings in the browser.
add_library(velmora_app_browser_integration STATIC
  ${CMAKE_CURRENT_LIST_DIR}/browser_integration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser_integration.h)
target_include_directories(velmora_app_browser_integration PUBLIC ${PROJECT_SOURCE_DIR})

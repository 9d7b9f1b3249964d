# Opening the app at login: an XDG autostart entry.
add_library(velmora_app_login_item STATIC
  ${CMAKE_CURRENT_LIST_DIR}/login_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/login_item.h)
target_include_directories(velmora_app_login_item PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_login_item PUBLIC Qt6::Core)

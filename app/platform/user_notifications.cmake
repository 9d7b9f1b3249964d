# The notification centre: the desktop's notification service over D-Bus.
add_library(velmora_app_user_notifications STATIC
  ${CMAKE_CURRENT_LIST_DIR}/freedesktop_notification_center.cpp
  ${CMAKE_CURRENT_LIST_DIR}/freedesktop_notification_center.h
  ${CMAKE_CURRENT_LIST_DIR}/user_notifications.h)
target_include_directories(velmora_app_user_notifications PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_user_notifications PUBLIC Qt6::Core Qt6::DBus)

# Alerts shown as non-blocking message boxes.
add_library(velmora_app_message_box_alerts STATIC
  ${CMAKE_CURRENT_LIST_DIR}/message_box_alert_presenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_alert_presenter.h
  ${PROJECT_SOURCE_DIR}/app/platform/alert_presenter.h)
target_include_directories(velmora_app_message_box_alerts PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_message_box_alerts PUBLIC Qt6::Widgets)

# The app's root model and the stand-ins it runs on.
add_library(velmora_app_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_environment.h
  ${CMAKE_CURRENT_LIST_DIR}/app_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_model.h
  ${CMAKE_CURRENT_LIST_DIR}/destination.h)
target_include_directories(velmora_app_model PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_model
  PUBLIC Qt6::Core velmora_shared velmora_app_catalogue velmora_app_settings_model
         velmora_app_extension_status velmora_app_send_processor velmora_app_update_checker
         velmora_app_vigilon_engine velmora_app_preferences
  PRIVATE velmora_app_page_text_loader velmora_app_content_blocker_reload
          velmora_app_extension_state_source velmora_app_user_notifications
          velmora_app_calendar_store velmora_app_system_info velmora_app_workspace
          velmora_app_message_box_alerts velmora_app_message_box_access_prompt)

# The send processor: queued requests become reminders, notes hand-offs or proposed events.
add_library(velmora_app_send_processor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/send_processor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/send_processor.h)
target_include_directories(velmora_app_send_processor PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_send_processor
  PUBLIC Qt6::Gui velmora_shared velmora_app_calendar_store velmora_app_user_notifications
         velmora_app_event_draft velmora_app_event_confirmation
  PRIVATE velmora_app_grapheme_text velmora_app_main_thread_executor)

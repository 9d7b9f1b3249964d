# The question for reminders and calendar access, as a message box.
add_library(velmora_app_message_box_access_prompt STATIC
  ${CMAKE_CURRENT_LIST_DIR}/message_box_access_prompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_access_prompt.h)
target_include_directories(velmora_app_message_box_access_prompt PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_message_box_access_prompt
  PUBLIC Qt6::Widgets velmora_app_calendar_store)

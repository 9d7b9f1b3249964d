# The "Add to Calendar" confirmation window.
add_library(velmora_app_event_confirmation STATIC
  ${CMAKE_CURRENT_LIST_DIR}/event_draft_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_draft_view.h)
target_include_directories(velmora_app_event_confirmation PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_event_confirmation PUBLIC Qt6::Widgets velmora_app_event_draft)

# The proposal of a calendar event made from a send request.
add_library(velmora_app_event_draft STATIC
  ${CMAKE_CURRENT_LIST_DIR}/event_draft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_draft.h)
target_include_directories(velmora_app_event_draft PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_event_draft
  PUBLIC Qt6::Core velmora_shared
  PRIVATE velmora_date_detector velmora_app_grapheme_text)

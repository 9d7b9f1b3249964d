# The date detector and the calendar arithmetic it resolves dates with (ICU, no Qt).
add_library(velmora_date_detector STATIC
  ${CMAKE_CURRENT_LIST_DIR}/date_detector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/date_detector.h
  ${CMAKE_CURRENT_LIST_DIR}/date_grammar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/date_grammar.h
  ${CMAKE_CURRENT_LIST_DIR}/date_tokens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/date_tokens.h
  ${CMAKE_CURRENT_LIST_DIR}/local_calendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local_calendar.h)
target_include_directories(velmora_date_detector PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_date_detector PUBLIC PkgConfig::ICU)

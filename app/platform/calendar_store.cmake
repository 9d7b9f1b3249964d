# The reminders and calendar stand-in: iCalendar files in vdir folders, written with libical.
add_library(velmora_app_calendar_store STATIC
  ${CMAKE_CURRENT_LIST_DIR}/access_prompt.h
  ${CMAKE_CURRENT_LIST_DIR}/calendar_store.h
  ${CMAKE_CURRENT_LIST_DIR}/icalendar_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icalendar_writer.h
  ${CMAKE_CURRENT_LIST_DIR}/vdir_calendar_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vdir_calendar_store.h)
target_include_directories(velmora_app_calendar_store PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_calendar_store
  PUBLIC Qt6::Core velmora_platform
  PRIVATE PkgConfig::LIBICAL velmora_shared)

# The app's observable holder of the fourteen settings records.
add_library(velmora_app_settings_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/settings_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_model.h)
target_include_directories(velmora_app_settings_model PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_settings_model
  PUBLIC Qt6::Core velmora_shared velmora_app_content_blocker_reload
  PRIVATE velmora_app_catalogue velmora_app_main_thread_executor)

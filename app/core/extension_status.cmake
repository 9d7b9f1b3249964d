# The extension bundles' state in the browser, as the views see it.
add_library(velmora_app_extension_status STATIC
  ${CMAKE_CURRENT_LIST_DIR}/extension_status_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/extension_status_model.h)
target_include_directories(velmora_app_extension_status PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_extension_status
  PUBLIC Qt6::Core velmora_app_catalogue velmora_app_extension_state_source
  PRIVATE velmora_app_main_thread_executor)

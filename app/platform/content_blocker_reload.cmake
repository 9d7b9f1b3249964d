# Asking the content blocker to rebuild its rule list: runs `crumbgate` detached.
add_library(velmora_app_content_blocker_reload STATIC
  ${CMAKE_CURRENT_LIST_DIR}/content_blocker_reloader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/content_blocker_reloader.h)
target_include_directories(velmora_app_content_blocker_reload PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_content_blocker_reload
  PUBLIC velmora_platform
  PRIVATE velmora_app_catalogue velmora_build_config)

# The update checker: the feed's address, its bounded fetch, the release it names, the checker.
add_library(velmora_app_update_checker STATIC
  ${CMAKE_CURRENT_LIST_DIR}/update_checker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_checker.h
  ${CMAKE_CURRENT_LIST_DIR}/update_feed_address.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_feed_address.h
  ${CMAKE_CURRENT_LIST_DIR}/update_feed_fetch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_feed_fetch.h
  ${CMAKE_CURRENT_LIST_DIR}/update_release.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_release.h
  ${PROJECT_SOURCE_DIR}/app/platform/alert_presenter.h)
target_include_directories(velmora_app_update_checker PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_update_checker
  PUBLIC Qt6::Core Qt6::Network velmora_platform velmora_app_system_info velmora_app_workspace
  PRIVATE velmora_build_config)

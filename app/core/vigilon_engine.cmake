# The page watcher and the router of the app's notifications.
add_library(velmora_app_vigilon_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/notification_router.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notification_router.h
  ${CMAKE_CURRENT_LIST_DIR}/page_text_source.h
  ${CMAKE_CURRENT_LIST_DIR}/vigilon_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vigilon_engine.h)
target_include_directories(velmora_app_vigilon_engine PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_vigilon_engine
  PUBLIC Qt6::Core velmora_shared velmora_app_settings_model velmora_app_user_notifications
         velmora_app_workspace
  PRIVATE velmora_app_grapheme_text)

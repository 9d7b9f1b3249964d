# The page-watching tool's settings editor.
add_library(velmora_app_vigilon_editor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/monitor_row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monitor_row.h
  ${CMAKE_CURRENT_LIST_DIR}/relative_date.cpp
  ${CMAKE_CURRENT_LIST_DIR}/relative_date.h
  ${CMAKE_CURRENT_LIST_DIR}/vigilon_settings_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vigilon_settings_view.h)
target_include_directories(velmora_app_vigilon_editor PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_vigilon_editor
  PUBLIC Qt6::Widgets velmora_shared velmora_app_settings_model velmora_app_vigilon_engine
         velmora_app_preferences velmora_app_login_item velmora_app_card)

# The text-snippet tool's settings editor.
add_library(velmora_app_snippets_editor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/snippet_row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snippet_row.h
  ${CMAKE_CURRENT_LIST_DIR}/snippets_settings_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snippets_settings_view.h)
target_include_directories(velmora_app_snippets_editor PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_snippets_editor
  PUBLIC Qt6::Widgets velmora_shared velmora_app_settings_model velmora_app_card)

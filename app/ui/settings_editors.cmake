# The tools' settings editors, the controls they share, and the factory the tool page asks.
add_library(velmora_app_settings_editors STATIC
  ${CMAKE_CURRENT_LIST_DIR}/converter_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/converter_labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/converter_labels.h
  ${CMAKE_CURRENT_LIST_DIR}/cookie_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/domain_list_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/domain_list_editor.h
  ${CMAKE_CURRENT_LIST_DIR}/duskveil_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lassoly_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loupella_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pryward_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/relaypost_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/relaypost_editor.h
  ${CMAKE_CURRENT_LIST_DIR}/schedule_row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schedule_row.h
  ${CMAKE_CURRENT_LIST_DIR}/settings_binder.h
  ${CMAKE_CURRENT_LIST_DIR}/settings_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_card.h
  ${CMAKE_CURRENT_LIST_DIR}/settings_controls.h
  ${CMAKE_CURRENT_LIST_DIR}/settings_editor_factory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_editor_factory.h
  ${CMAKE_CURRENT_LIST_DIR}/settings_editors.h
  ${CMAKE_CURRENT_LIST_DIR}/sinistrel_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stepped_slider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stepped_slider.h
  ${CMAKE_CURRENT_LIST_DIR}/stillhour_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stillhour_editor.h
  ${CMAKE_CURRENT_LIST_DIR}/tab_suspender_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/veilpick_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/veilpick_editor.h
  ${CMAKE_CURRENT_LIST_DIR}/youtube_editor.cpp)
target_include_directories(velmora_app_settings_editors PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_settings_editors
  PUBLIC Qt6::Widgets velmora_shared velmora_app_settings_model velmora_app_card
         velmora_app_calendar_store velmora_app_snippets_editor velmora_app_vigilon_editor
         velmora_app_quillrun_editor
  PRIVATE PkgConfig::ICU)

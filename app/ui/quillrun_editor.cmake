# The user-script tool's settings editor and the code editor it shows.
add_library(velmora_app_code_editor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/code_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_editor.h
  ${CMAKE_CURRENT_LIST_DIR}/plain_text.h)
target_include_directories(velmora_app_code_editor PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_code_editor PUBLIC Qt6::Widgets)

add_library(velmora_app_quillrun_editor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/quillrun_settings_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quillrun_settings_view.h
  ${CMAKE_CURRENT_LIST_DIR}/user_script_template.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_script_template.h)
target_include_directories(velmora_app_quillrun_editor PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_quillrun_editor
  PUBLIC Qt6::Widgets velmora_shared velmora_app_model velmora_app_settings_model
         velmora_app_card velmora_app_code_editor velmora_app_user_script_header)

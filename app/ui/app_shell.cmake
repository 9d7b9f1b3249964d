# The app's shell: main window, sidebar, pages, update banner and tray icon. The settings
# editors' factory is linked by whoever links the shell into a program, so that tests can
# choose their own editors.
add_library(velmora_app_shell STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_shell.h
  ${CMAKE_CURRENT_LIST_DIR}/content_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/content_view.h
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.h
  ${CMAKE_CURRENT_LIST_DIR}/menu_bar_extra.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_bar_extra.h
  ${CMAKE_CURRENT_LIST_DIR}/module_detail_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_detail_view.h
  ${CMAKE_CURRENT_LIST_DIR}/page_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_style.h
  ${CMAKE_CURRENT_LIST_DIR}/privacy_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/privacy_view.h
  ${CMAKE_CURRENT_LIST_DIR}/settings_editor_factory.h
  ${CMAKE_CURRENT_LIST_DIR}/setup_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_view.h
  ${CMAKE_CURRENT_LIST_DIR}/sidebar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sidebar.h
  ${CMAKE_CURRENT_LIST_DIR}/update_banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_banner.h)
target_include_directories(velmora_app_shell PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_shell
  PUBLIC Qt6::Widgets velmora_app_model velmora_app_card velmora_app_browser_integration)

# Reading a watched page's visible text in a web page that is never shown.
add_library(velmora_app_page_text_loader STATIC
  ${CMAKE_CURRENT_LIST_DIR}/offscreen_web_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/offscreen_web_page.h
  ${CMAKE_CURRENT_LIST_DIR}/page_text_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_text_loader.h
  ${CMAKE_CURRENT_LIST_DIR}/page_text_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_text_script.h
  ${CMAKE_CURRENT_LIST_DIR}/page_text_source.h)
target_include_directories(velmora_app_page_text_loader PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_page_text_loader
  PUBLIC Qt6::Core Qt6::WebEngineCore
  PRIVATE Qt6::WebEngineWidgets velmora_platform)

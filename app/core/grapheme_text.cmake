# Character counts and cuts by grapheme cluster.
add_library(velmora_app_grapheme_text STATIC
  ${CMAKE_CURRENT_LIST_DIR}/grapheme_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grapheme_text.h)
target_include_directories(velmora_app_grapheme_text PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_grapheme_text PUBLIC Qt6::Core)

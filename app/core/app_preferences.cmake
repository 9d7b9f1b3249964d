# The app's own observable preferences over its standard defaults.
add_library(velmora_app_preferences STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_preferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_preferences.h)
target_include_directories(velmora_app_preferences PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_preferences PUBLIC Qt6::Core velmora_platform)

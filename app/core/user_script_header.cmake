# Reading a user script's "==UserScript==" header: plain C++ with ICU's character properties.
add_library(velmora_app_user_script_header STATIC
  ${CMAKE_CURRENT_LIST_DIR}/user_script_metadata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_script_metadata.h)
target_include_directories(velmora_app_user_script_header PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_user_script_header PRIVATE PkgConfig::ICU)

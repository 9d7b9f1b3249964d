# The running system's version (os-release) and the user's language.
add_library(velmora_app_system_info STATIC
  ${CMAKE_CURRENT_LIST_DIR}/system_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_info.h)
target_include_directories(velmora_app_system_info PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_system_info PUBLIC Qt6::Core)

add_library(velmora_app_workspace STATIC
  ${CMAKE_CURRENT_LIST_DIR}/workspace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace.h)
target_include_directories(velmora_app_workspace PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_workspace PUBLIC Qt6::Core velmora_platform)

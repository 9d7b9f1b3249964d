add_library(velmora_app_single_instance STATIC
  ${CMAKE_CURRENT_LIST_DIR}/single_instance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/single_instance.h)
target_include_directories(velmora_app_single_instance PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_single_instance PUBLIC Qt6::Core Qt6::DBus)

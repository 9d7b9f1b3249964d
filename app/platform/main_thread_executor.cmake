# Handing work from listener threads to the app's main thread.
add_library(velmora_app_main_thread_executor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/main_thread_executor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_thread_executor.h)
target_include_directories(velmora_app_main_thread_executor PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_main_thread_executor PUBLIC Qt6::Core velmora_platform)

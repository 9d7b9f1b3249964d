# The page watcher checking 20 loopback pages in one batch with the real page text loader:
# time per page beyond the settle wait, and peak memory before and after the loader's first use.
find_package(Qt6 REQUIRED COMPONENTS Network Widgets)
add_executable(vigilon_bench ${CMAKE_CURRENT_LIST_DIR}/vigilon/vigilon_bench.cpp)
target_include_directories(vigilon_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(vigilon_bench PRIVATE
  velmora_app_vigilon_engine velmora_app_page_text_loader velmora_app_settings_model
  Qt6::Network Qt6::Widgets)
set_target_properties(vigilon_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_BENCH_DIR})

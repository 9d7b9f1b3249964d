# A full reload() of the settings model over fourteen stored records, on SQLite.
find_package(benchmark REQUIRED)
add_executable(settings_model_bench ${CMAKE_CURRENT_LIST_DIR}/settings_model/settings_model_bench.cpp)
target_link_libraries(settings_model_bench PRIVATE velmora_app_settings_model benchmark::benchmark)
set_target_properties(settings_model_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_BENCH_DIR})

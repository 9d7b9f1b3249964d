# crumbgate on a 50,000-rule list next to python3's json module on the same file.
add_executable(crumbgate_bench ${CMAKE_CURRENT_LIST_DIR}/crumbgate/crumbgate_bench.cpp)
target_link_libraries(crumbgate_bench PRIVATE velmora_content_blocker)
target_compile_definitions(crumbgate_bench PRIVATE
  VELMORA_CRUMBGATE_PATH="$<TARGET_FILE:crumbgate>")
set_target_properties(crumbgate_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_BENCH_DIR})
add_dependencies(crumbgate_bench crumbgate)

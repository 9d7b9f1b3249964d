# The native-messaging host: cold start of one "get" next to an empty program, "get" round
# trips on one connection, and a 256 MiB file in 1 MiB chunks next to base64 -d.
add_executable(native_host_bench
  ${CMAKE_CURRENT_LIST_DIR}/native_host/native_host_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native_host/child_process.cpp)
target_link_libraries(native_host_bench PRIVATE velmora_native_host)
set_target_properties(native_host_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_BENCH_DIR})

# The baseline of the cold start: `int main() {}` built by the same compiler. It lives outside
# the bench folder, which holds only benchmarks.
add_executable(native_host_bench_empty_program
  ${CMAKE_CURRENT_LIST_DIR}/native_host/empty_program.cpp)
set_target_properties(native_host_bench_empty_program PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-support)

target_compile_definitions(native_host_bench PRIVATE
  VELMORA_HOST_PATH="$<TARGET_FILE:reelsweep>"
  VELMORA_EMPTY_PROGRAM_PATH="$<TARGET_FILE:native_host_bench_empty_program>")
add_dependencies(native_host_bench reelsweep native_host_bench_empty_program)

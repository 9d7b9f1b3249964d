# Builds the native-host fuzzer with clang and runs it for SECONDS seconds from the seeds.
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DFUZZ_DIR=... -DSECONDS=... -P run_fuzzer.cmake
find_program(CLANG_CXX NAMES clang++ clang++-14 REQUIRED)
find_program(CLANG_C NAMES clang clang-14 REQUIRED)
set(sanitizers "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined")

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G Ninja
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_C_COMPILER=${CLANG_C} -DCMAKE_CXX_COMPILER=${CLANG_CXX}
    "-DCMAKE_C_FLAGS=${sanitizers}" "-DCMAKE_CXX_FLAGS=${sanitizers}"
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
    -DVELMORA_BUILD_APP=OFF -DVELMORA_BUILD_BENCHMARKS=OFF -DVELMORA_BUILD_TESTS=ON
    -DVELMORA_NATIVE_HOST_FUZZ_BUILD=ON
  OUTPUT_QUIET
  RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the clang build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target native_host_fuzzer
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the fuzzer failed")
endif()

# libFuzzer adds what it finds to its first corpus folder: work on a copy of the seeds.
set(corpus ${BUILD_DIR}/corpus)
file(REMOVE_RECURSE ${corpus})
file(COPY ${FUZZ_DIR}/seeds/ DESTINATION ${corpus})
execute_process(
  COMMAND ${BUILD_DIR}/tests/extensions/native-host/fuzz/native_host_fuzzer
    -max_total_time=${SECONDS} -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
    -dict=${FUZZ_DIR}/native_messages.dict
    -artifact_prefix=${BUILD_DIR}/ ${corpus}
  RESULT_VARIABLE fuzzed)
if(NOT fuzzed EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failure; see the output above and ${BUILD_DIR}/crash-*")
endif()

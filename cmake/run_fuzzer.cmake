# Builds one of the project's libFuzzer targets with clang and runs it for SECONDS seconds from
# its seeds. Each fuzz test has a build folder of its own, so that they can run side by side.
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DFUZZER=<target> -DFUZZER_DIR=<its folder beneath
#   the build> -DSEEDS=<folders;...> [-DDICT=<file>] -DSECONDS=... -P run_fuzzer.cmake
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
    -DVELMORA_FUZZ_BUILD=ON
  OUTPUT_QUIET
  RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the clang build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${FUZZER}
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the fuzzer failed")
endif()

# libFuzzer adds what it finds to its first corpus folder: work on a copy of the seeds.
set(corpus ${BUILD_DIR}/corpus)
file(REMOVE_RECURSE ${corpus})
foreach(seeds IN LISTS SEEDS)
  file(COPY ${seeds}/ DESTINATION ${corpus})
endforeach()
set(dictionary)
if(DICT)
  set(dictionary -dict=${DICT})
endif()
execute_process(
  COMMAND ${BUILD_DIR}/${FUZZER_DIR}/${FUZZER}
    -max_total_time=${SECONDS} -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
    ${dictionary} -artifact_prefix=${BUILD_DIR}/ ${corpus}
  RESULT_VARIABLE fuzzed)
if(NOT fuzzed EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failure; see the output above and ${BUILD_DIR}/crash-*")
endif()

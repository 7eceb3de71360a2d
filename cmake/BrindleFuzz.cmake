# The parsers' fuzz build: every library is instrumented for libFuzzer's coverage and checked by
# AddressSanitizer and UndefinedBehaviorSanitizer, so a fault deep in the library shows as a crash.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang with libFuzzer, not ${CMAKE_CXX_COMPILER_ID}")
endif()
if(NOT BRINDLE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "The fuzz build brings its own sanitizers: leave BRINDLE_SANITIZE empty")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)

# How long `ctest` lets each target run, and the memory it may take before that counts as a fault.
set(BRINDLE_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target runs under ctest")
set(BRINDLE_FUZZ_RSS_LIMIT_MB 2048 CACHE STRING "Memory (MB) a fuzz target may use under ctest")

# brindle_fuzz_target(NAME SOURCE LIBS libs...): a libFuzzer executable, and the test "fuzz.NAME"
# that runs it for BRINDLE_FUZZ_SECONDS on a copy of its seeds (tests/data/fuzz/NAME), with the
# dictionary NAME.dict beside the source when there is one. A crash, a leak or a hang fails the
# test and leaves the input in the build tree's fuzz-artifacts/NAME/.
function(brindle_fuzz_target name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY BRINDLE_FUZZ_TARGETS ${target})

  set(dictionary ${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
  if(NOT EXISTS ${dictionary})
    set(dictionary "")
  endif()
  add_test(NAME fuzz.${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/fuzz/run_fuzzer.sh $<TARGET_FILE:${target}>
                   ${PROJECT_SOURCE_DIR}/tests/data/fuzz/${name} ${PROJECT_BINARY_DIR}/fuzz-artifacts/${name}
                   ${BRINDLE_FUZZ_SECONDS} ${BRINDLE_FUZZ_RSS_LIMIT_MB} ${dictionary})
  # Room for starting, reading the seeds and the last input's ten-second hang limit.
  math(EXPR timeout "${BRINDLE_FUZZ_SECONDS} + 60")
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT ${timeout})
endfunction()

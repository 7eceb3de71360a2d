# One helper per kind of test, so a test folder's CMakeLists stays a few lines.
include(GoogleTest)

# Test executables are named ROOM_file_test; their tests are named "ROOM." and the test's own
# name, so that `ctest -R findfile` runs the engine's tests and nothing else.
function(brindle_test_room name out)
  string(REGEX REPLACE "_.*" "" room ${name})
  set(${out} ${room} PARENT_SCOPE)
endfunction()

# Under the thread checker every test program carries the checker's suppressions in itself.
function(brindle_test_sources out)
  set(sources ${ARGN})
  if(BRINDLE_SANITIZE STREQUAL "thread")
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/tsan_suppressions.cpp)
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# brindle_gtest(NAME SOURCES... LIBS libs...): a GoogleTest executable for GUI-free code.
function(brindle_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  brindle_test_sources(sources ${ARG_SOURCES})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE BRINDLE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  brindle_test_room(${name} room)
  gtest_discover_tests(${name} TEST_PREFIX "${room}." DISCOVERY_TIMEOUT 60)
  set_property(GLOBAL APPEND PROPERTY BRINDLE_TESTS_${room} ${name})
endfunction()

# brindle_qtest(NAME SOURCES... LIBS libs...): a widget test, run offscreen.
function(brindle_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
  brindle_test_sources(sources ${ARG_SOURCES})
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  target_compile_definitions(${name} PRIVATE BRINDLE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  brindle_test_room(${name} room)
  set_property(GLOBAL APPEND PROPERTY BRINDLE_TESTS_${room} ${name})
  string(REPLACE "${room}_" "${room}." test ${name})
  add_test(NAME ${test} COMMAND ${name})
  # Qt's own libraries hold allocations until exit that the leak checker would report.
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
endfunction()

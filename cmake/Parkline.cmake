# Shared build settings and helpers for every target of the project.

add_library(parkline_warnings INTERFACE)
target_compile_options(parkline_warnings INTERFACE -Wall -Wextra)
if(PARKLINE_WERROR)
  target_compile_options(parkline_warnings INTERFACE -Werror)
endif()

if(PARKLINE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(PARKLINE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(PARKLINE_ROOT ${PARKLINE_ROOT} ABSOLUTE)

# Adds every immediate subfolder that has a CMakeLists.txt, in name order.
# Targets may refer to each other regardless of the order they are defined in.
macro(parkline_add_subdirs)
  file(GLOB _parkline_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _parkline_children)
  foreach(_child ${_parkline_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# parkline_library(NAME SOURCES ... [DEPS ...]) — one static library per module.
function(parkline_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PARKLINE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE parkline_warnings ${ARG_PRIVATE_DEPS})
endfunction()

# parkline_test(NAME SOURCES ... [DEPS ...]) — one GoogleTest binary, registered with ctest.
function(parkline_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main parkline_warnings)
  target_compile_definitions(${name} PRIVATE PARKLINE_SOURCE_DIR="${PARKLINE_ROOT}")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "PARKLINE_SOURCE_DIR=${PARKLINE_ROOT}")
endfunction()

# parkline_bench(NAME SOURCES ... [DEPS ...]) — one Google Benchmark program, run by scripts/bench NAME.
function(parkline_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark parkline_warnings)
  target_compile_definitions(bench_${name} PRIVATE PARKLINE_SOURCE_DIR="${PARKLINE_ROOT}")
endfunction()

# Replaces the global operator new with a counting one (tests/support/allocation_counter.h), for
# tests and benchmarks that check a path allocates nothing.
add_library(parkline_allocation_counter OBJECT ${PARKLINE_ROOT}/tests/support/allocation_counter.cpp)
target_include_directories(parkline_allocation_counter PUBLIC ${PARKLINE_ROOT})
target_link_libraries(parkline_allocation_counter PRIVATE parkline_warnings)

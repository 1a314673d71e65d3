# Compiler settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

if(ORVELL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ORVELL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ORVELL_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings are errors in the project's own code.
function(orvell_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
endfunction()

# orvell_library(name SOURCES... [LINK libs...]) declares a static library of the project.
function(orvell_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;PUBLIC_LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} PUBLIC ${ARG_PUBLIC_LINK})
  orvell_warnings(${name})
endfunction()

# orvell_test(name SOURCES... LINK libs...) declares a GoogleTest executable whose tests run
# under CTest with the label "unit".
function(orvell_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ORVELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVELL_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ORVELL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  orvell_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)
endfunction()

# orvell_fuzzer(name SOURCES... LINK libs... CORPUS dir [ARGS flags...]) declares a libFuzzer
# target and a CTest test that runs it for a short while over its seed corpus, with the
# libFuzzer flags ARGS besides the usual ones.
set(ORVELL_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs under make test")
function(orvell_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LINK;ARGS" ${ARGN})
  list(JOIN ARG_ARGS " " extra)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  orvell_warnings(${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
      sh -c "rm -rf '${work}' && mkdir -p '${work}' && exec '$<TARGET_FILE:${name}>' -max_total_time=${ORVELL_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${extra} '${work}' '${ARG_CORPUS}'")
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  set_property(GLOBAL APPEND PROPERTY ORVELL_FUZZERS ${name})
endfunction()

find_package(GTest QUIET)
include(GoogleTest)

# Adds each named subdirectory that has a CMakeLists.txt, so a layer can grow a unit at a time.
# ORVELL_UNITS, a regular expression, limits a build to the directories whose path below the
# source tree matches it (for example "object|platform"), so one unit builds while others are
# half-written.
set(ORVELL_UNITS "" CACHE STRING "Regular expression of the directories to build (empty: all)")
function(orvell_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      if(ORVELL_UNITS STREQUAL "" OR rel MATCHES "${ORVELL_UNITS}")
        add_subdirectory(${dir})
      endif()
    endif()
  endforeach()
endfunction()

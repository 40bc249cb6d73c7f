# Helpers shared by every folder's CMakeLists.txt.

set(TRUCKGAME_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# Adds every CMakeLists.txt found below the given top-level folders.
function(truckgame_add_folders)
  foreach(top ${ARGN})
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${TRUCKGAME_ROOT}/${top}/CMakeLists.txt)
    list(SORT lists)
    foreach(list_file ${lists})
      get_filename_component(dir ${list_file} DIRECTORY)
      add_subdirectory(${dir})
    endforeach()
  endforeach()
endfunction()

# Jumbo builds: the libraries and tests of these folders compile in batches of sources, one unit per
# batch, which cuts the repeated parsing of the engine's headers (and GoogleTest's) that dominates a
# from-scratch build. A folder listed in TRUCKGAME_UNITY_EXCLUDE keeps one unit per source.
option(TRUCKGAME_UNITY "Compile the engine, foundation and multiplayer folders in batches" ON)
set(TRUCKGAME_UNITY_FOLDERS engine foundation multiplayer tests/engine tests/foundation tests/multiplayer)
# These define file-local helpers under the same names in several sources, or include a header-only
# library whose implementation macros leak into the next source.
set(TRUCKGAME_UNITY_EXCLUDE engine/audio engine/assets engine/net engine/platform engine/scene engine/services engine/store  engine/vehicle foundation  multiplayer/services multiplayer/transport  tests/engine/audio tests/engine/core  tests/engine/render tests/engine/runtime tests/engine/scene tests/engine/spline  tests/engine/vehicle tests/foundation tests/foundation/scenes  tests/multiplayer/transport )
set(TRUCKGAME_UNITY_BATCH 8)

function(truckgame_unity target)
  if(NOT TRUCKGAME_UNITY)
    return()
  endif()
  file(RELATIVE_PATH folder ${TRUCKGAME_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder IN_LIST TRUCKGAME_UNITY_EXCLUDE)
    return()
  endif()
  foreach(top ${TRUCKGAME_UNITY_FOLDERS})
    if(folder STREQUAL top OR folder MATCHES "^${top}/")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TRUCKGAME_UNITY_BATCH})
      return()
    endif()
  endforeach()
endfunction()

function(truckgame_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # g++ 12 reports false -Wrestrict positives inside std::string at -O2 and above.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# The sanitizer builds link their libraries as shared objects: each test program then holds only its
# own tests instead of another copy of most of the engine with its debug and sanitizer data, which
# keeps such a build to a few gigabytes on disk.
option(TRUCKGAME_SHARED_LIBRARIES "Build the project's libraries as shared objects" OFF)

# truckgame_library(<target> [DEPS <targets...>])
# A library of every .cpp in the calling folder (static unless TRUCKGAME_SHARED_LIBRARIES); includes
# are rooted at the repository.
function(truckgame_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(TRUCKGAME_SHARED_LIBRARIES)
    add_library(${target} SHARED ${sources})
  else()
    add_library(${target} STATIC ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${TRUCKGAME_ROOT})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  truckgame_warnings(${target})
  truckgame_unity(${target})
  set_property(GLOBAL APPEND PROPERTY TRUCKGAME_LIBRARIES ${target})
endfunction()

# Builds every test program of threaded code (those declared THREADED), for the ThreadSanitizer run.
add_custom_target(threaded_tests)

# The compile settings every test program shares; the precompiled header below is built with them,
# so a program that used others would be told (-Winvalid-pch) instead of silently parsing again.
function(truckgame_test_flags target)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
  target_include_directories(${target} PRIVATE ${TRUCKGAME_ROOT})
  target_compile_definitions(${target} PRIVATE TRUCKGAME_SOURCE_DIR="${TRUCKGAME_ROOT}")
  target_compile_options(${target} PRIVATE -Winvalid-pch)
  truckgame_warnings(${target})
  # Standard headers read from a precompiled header are no longer exempt from g++ 12's false
  # bounds warnings inside std::string.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-array-bounds)
  endif()
endfunction()


# truckgame_tests(<name> [THREADED] DEPS <targets...>)
# One GoogleTest program from every .cpp in the calling folder, registered with ctest.
# THREADED marks a folder whose code runs on more than one thread: its tests carry the ctest label
# "threaded" and scripts/test runs them again under ThreadSanitizer (build target threaded_tests).
function(truckgame_tests name)
  cmake_parse_arguments(ARG "THREADED" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main)
  truckgame_unity(${name})
  truckgame_test_flags(${name})
  target_precompile_headers(${name} REUSE_FROM truckgame_test_pch)
  # A hung test fails after five minutes instead of stalling the whole run.
  set(properties ENVIRONMENT "TRUCKGAME_SOURCE_DIR=${TRUCKGAME_ROOT}" TIMEOUT 300)
  if(ARG_THREADED)
    list(APPEND properties LABELS threaded)
    add_dependencies(threaded_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ${properties})
endfunction()

# truckgame_benchmark(<name> SOURCES <files...> DEPS <targets...>)
# With the tests on, each benchmark is also a ctest test (label "benchmark") that runs every case
# once, briefly: it proves the program still builds and runs, not what it measures.
function(truckgame_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${TRUCKGAME_ROOT})
  truckgame_warnings(${name})
  if(TRUCKGAME_TESTS)
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.001)
    set_tests_properties(${name} PROPERTIES LABELS benchmark
      ENVIRONMENT "TRUCKGAME_SOURCE_DIR=${TRUCKGAME_ROOT}")
  endif()
endfunction()

# Linking a sanitizer test program takes up to about 4 GB: run only as many links at once as the
# machine's memory holds beside the compile jobs (scripts/test gives about one per 2 GB).
cmake_host_system_information(RESULT TRUCKGAME_MEMORY_MB QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR TRUCKGAME_LINK_JOBS "${TRUCKGAME_MEMORY_MB} / 6144")
if(TRUCKGAME_LINK_JOBS LESS 1)
  set(TRUCKGAME_LINK_JOBS 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS truckgame_link=${TRUCKGAME_LINK_JOBS})
set(CMAKE_JOB_POOL_LINK truckgame_link)

if(TRUCKGAME_SANITIZE AND TRUCKGAME_SANITIZE_THREAD)
  message(FATAL_ERROR "AddressSanitizer and ThreadSanitizer cannot be combined")
endif()
# Debug builds link many test programs, each holding most of the engine: their debug information
# is compressed (the sanitizers' symbolizer reads it as it is) and the programs are not
# position-independent, which drops their dynamic relocations. That halves a sanitizer build on disk.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-gz)
  add_link_options(-gz -no-pie)
endif()
if(TRUCKGAME_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(TRUCKGAME_SANITIZE)
  # -O1 roughly halves the sanitizer tests' run time for a little more compile time; the checks
  # themselves do not depend on the optimisation level.
  add_compile_options(-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# mold links the many test programs several times faster than the default linker; lld is the
# fallback.
find_program(TRUCKGAME_MOLD mold)
find_program(TRUCKGAME_LLD ld.lld)
if(TRUCKGAME_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(TRUCKGAME_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Every test source parses GoogleTest, GoogleMock and the JSON library: one precompiled header,
# built once and reused by every test program, parses them once.
# It comes last, so that it is built with every compile option set above.
if(TRUCKGAME_TESTS)
  file(WRITE ${CMAKE_BINARY_DIR}/truckgame_test_pch.cpp "// Holds the tests' precompiled header.\n")
  add_library(truckgame_test_pch OBJECT ${CMAKE_BINARY_DIR}/truckgame_test_pch.cpp)
  truckgame_test_flags(truckgame_test_pch)
  target_precompile_headers(truckgame_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>
    <nlohmann/json.hpp> <string> <vector> <memory> <functional> <map> <unordered_map> <algorithm>)
endif()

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

function(truckgame_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # g++ 12 reports false -Wrestrict positives inside std::string at -O2 and above.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# truckgame_library(<target> [DEPS <targets...>])
# A static library of every .cpp in the calling folder; includes are rooted at the repository.
function(truckgame_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${TRUCKGAME_ROOT})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  truckgame_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY TRUCKGAME_LIBRARIES ${target})
endfunction()

# Builds every test program of threaded code (those declared THREADED), for the ThreadSanitizer run.
add_custom_target(threaded_tests)

# truckgame_tests(<name> [THREADED] DEPS <targets...>)
# One GoogleTest program from every .cpp in the calling folder, registered with ctest.
# THREADED marks a folder whose code runs on more than one thread: its tests carry the ctest label
# "threaded" and scripts/test runs them again under ThreadSanitizer (build target threaded_tests).
function(truckgame_tests name)
  cmake_parse_arguments(ARG "THREADED" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${TRUCKGAME_ROOT})
  target_compile_definitions(${name} PRIVATE TRUCKGAME_SOURCE_DIR="${TRUCKGAME_ROOT}")
  truckgame_warnings(${name})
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
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

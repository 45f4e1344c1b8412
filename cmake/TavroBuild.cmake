# Build conventions shared by every area of the engine.
#
# An area is a folder of sources; a subsystem library gathers one or more
# areas. Tests of an area live in its Tests/ folder and become one GoogleTest
# executable registered with ctest.

find_program(TAVRO_CCACHE ccache)
if(TAVRO_CCACHE)
  # Precompiled headers and __DATE__-free sources let ccache hit across trees.
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${TAVRO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

# Test programs list their tests when ctest starts, not as a step of the
# build: running a program the moment it is linked can fail with "Text file
# busy" on a loaded machine and stop the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

add_compile_options(-Wall -Wextra -ffp-contract=off
  # Engine reports name their source relative to the source root.
  -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

if(TAVRO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TAVRO_BUILD_FUZZ AND NOT TAVRO_SANITIZE)
  # The fuzz targets instrument engine libraries for libFuzzer and the
  # address sanitizer; every program that links one of them (the data tool
  # the build runs, the seed generators, the player) needs the sanitizer's
  # runtime, or it fails to link.
  add_link_options(-fsanitize=address)
endif()

# How the build runs a tool of its own that links the engine (the data
# tool): in a sanitized or fuzz build it carries the address sanitizer, and
# the script runtime it starts keeps its memory to the end, which the leak
# check would report, failing the step.
set(TAVRO_RUN_BUILD_TOOL)
if(TAVRO_SANITIZE OR TAVRO_BUILD_FUZZ)
  set(TAVRO_RUN_BUILD_TOOL ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
endif()

find_package(Threads REQUIRED)

set(TAVRO_DATA_DIR ${CMAKE_BINARY_DIR}/Data CACHE PATH "The player's data folder built from the repository")
set(TAVRO_PCH_HEADER ${CMAKE_SOURCE_DIR}/cmake/TavroPch.h)
set(TAVRO_TEST_PCH_HEADER ${CMAKE_SOURCE_DIR}/cmake/TavroTestPch.h)

# One precompiled header for all libraries and one for all test programs,
# built once by a holder target and reused by the others: a hundred copies
# of the same header cost minutes of build time and gigabytes of disk.
# The fuzz build adds instrumentation to single libraries, whose flags then
# no longer match a shared header, so it keeps one per target.
# -pthread defines _REENTRANT for the targets that link Threads; every
# compile defines it, so the holders' headers match theirs.
add_compile_definitions(_REENTRANT)
set(TAVRO_SHARED_PCH ON)
if(TAVRO_BUILD_FUZZ)
  set(TAVRO_SHARED_PCH OFF)
endif()
if(TAVRO_SHARED_PCH)
  add_library(TavroPchHolder STATIC ${CMAKE_SOURCE_DIR}/cmake/PchHolder.cpp)
  target_include_directories(TavroPchHolder PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(TavroPchHolder PUBLIC Threads::Threads)
  target_precompile_headers(TavroPchHolder PRIVATE ${TAVRO_PCH_HEADER})
endif()

# Compile definitions every test program gets.
set(TAVRO_TEST_DEFINITIONS
  TAVRO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TAVRO_BINARY_DIR="${CMAKE_BINARY_DIR}"
  TAVRO_DATA_DIR="${TAVRO_DATA_DIR}")

# Gives TARGET the shared libraries' (or, with TEST, the test programs')
# precompiled header.
function(tavro_precompiled_header target)
  cmake_parse_arguments(A "TEST" "" "" ${ARGN})
  set(header ${TAVRO_PCH_HEADER})
  set(holder TavroPchHolder)
  if(A_TEST)
    set(header ${TAVRO_TEST_PCH_HEADER})
    set(holder TavroTestPchHolder)
    if(TAVRO_SHARED_PCH AND NOT TARGET TavroTestPchHolder)
      # An executable, as the test programs are: they compile as
      # position-independent executables, and the header must match.
      add_executable(TavroTestPchHolder ${CMAKE_SOURCE_DIR}/cmake/PchHolder.cpp)
      target_include_directories(TavroTestPchHolder PRIVATE ${CMAKE_SOURCE_DIR})
      target_link_libraries(TavroTestPchHolder PRIVATE GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
      target_compile_definitions(TavroTestPchHolder PRIVATE ${TAVRO_TEST_DEFINITIONS})
      target_precompile_headers(TavroTestPchHolder PRIVATE ${TAVRO_TEST_PCH_HEADER})
    endif()
  endif()
  if(TAVRO_SHARED_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  else()
    target_precompile_headers(${target} PRIVATE ${header})
  endif()
endfunction()

# Adds every child folder of DIR that has a CMakeLists.txt, alphabetically.
function(tavro_add_subdirectories dir)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(sub ${child} DIRECTORY)
    add_subdirectory(${dir}/${sub})
  endforeach()
endfunction()

# tavro_library(NAME AREAS dir... [LINK lib...] [PUBLIC_LINK lib...])
# Builds a static library from the *.cpp (and *.c) files directly inside each
# area folder (relative to the calling CMakeLists).
function(tavro_library name)
  cmake_parse_arguments(A "" "" "AREAS;LINK;PUBLIC_LINK" ${ARGN})
  set(srcs)
  foreach(area ${A_AREAS})
    file(GLOB area_srcs CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.c)
    list(APPEND srcs ${area_srcs})
  endforeach()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_PUBLIC_LINK} ${A_LINK})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LINK} Threads::Threads PRIVATE ${A_LINK})
  tavro_precompiled_header(${name})
endfunction()

# tavro_tests(NAME DIR dir [LINK lib...] [ENV VAR=value...])
# One GoogleTest executable from DIR/*.cpp, each test registered with ctest
# (with the environment given).
function(tavro_tests name)
  cmake_parse_arguments(A "" "DIR" "LINK;ENV" ${ARGN})
  if(NOT TAVRO_BUILD_TESTS)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_LINK} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  tavro_precompiled_header(${name} TEST)
  target_compile_definitions(${name} PRIVATE ${TAVRO_TEST_DEFINITIONS})
  set(properties TIMEOUT 300)
  if(A_ENV)
    list(APPEND properties ENVIRONMENT "${A_ENV}")
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# tavro_tsan_tests(NAME TESTS test.cpp... INSTRUMENT src... LINK lib...): a
# test program under ThreadSanitizer. The tests and the INSTRUMENT sources
# (the code whose threads meet) are compiled with the sanitizer; their
# definitions take the place of the same objects in the LINK libraries, whose
# other code runs uninstrumented (its locks are still seen). Not in sanitizer
# builds, which cannot mix with it.
function(tavro_tsan_tests name)
  cmake_parse_arguments(A "" "" "TESTS;INSTRUMENT;LINK" ${ARGN})
  if(NOT TAVRO_BUILD_TESTS OR TAVRO_SANITIZE)
    return()
  endif()
  list(TRANSFORM A_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  list(TRANSFORM A_INSTRUMENT PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_executable(${name} ${A_TESTS} ${A_INSTRUMENT})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ${TAVRO_TEST_DEFINITIONS})
  target_compile_options(${name} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=thread)
  target_link_libraries(${name} PRIVATE ${A_LINK} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300 ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")
endfunction()

# tavro_benchmark(NAME SOURCES src... [LINK lib...]): built, never run by ctest.
function(tavro_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: ${name} is not built")
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LINK} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Where stubs can stand in for a library's functions until their first call
# (cmake/WriteStubs.cmake writes x86-64 code).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(TAVRO_STUBS ON)
endif()

# tavro_stub_library(NAME PREFIX prefix SONAME file LIBRARY imported-target USERS target...)
# An object library of stubs for the functions of a system library that the
# USERS call: a program that links NAME opens the library with the first
# call of any of them instead of at its start (Runtime/Utilities/StubLibrary.h).
# Without TAVRO_STUBS there is no NAME, and programs link the library itself.
function(tavro_stub_library name)
  cmake_parse_arguments(A "" "PREFIX;SONAME;LIBRARY" "USERS" ${ARGN})
  if(NOT TAVRO_STUBS)
    return()
  endif()
  set(stubs ${CMAKE_CURRENT_BINARY_DIR}/${name}.S)
  set(files "")
  foreach(user IN LISTS A_USERS)
    list(APPEND files $<TARGET_FILE:${user}>)
  endforeach()
  add_custom_command(OUTPUT ${stubs}
                     COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DPREFIX=${A_PREFIX} -DSONAME=${A_SONAME}
                             "-DLIBRARY=$<TARGET_FILE:${A_LIBRARY}>" "-DUSERS=${files}" -DSTUBS=${stubs}
                             -P ${PROJECT_SOURCE_DIR}/cmake/WriteStubs.cmake
                     DEPENDS ${A_USERS} ${PROJECT_SOURCE_DIR}/cmake/WriteStubs.cmake
                     COMMENT "Writing the stubs of ${A_SONAME}" VERBATIM)
  add_library(${name} OBJECT ${stubs})
  # The loader the stubs call.
  target_link_libraries(${name} INTERFACE TavroCore)
endfunction()

# A player links the system libraries' stubs above in their place; the
# libraries themselves stay on its link line for its other users' sake, and
# are not recorded as needed when nothing but the stubs' names called them
# (the default of Debian's toolchain, which sanitizer builds turn off).
function(tavro_link_stub_libraries target)
  if(TAVRO_STUBS)
    target_link_libraries(${target} PRIVATE TavroFreeTypeStubs TavroPNGStubs)
    target_link_options(${target} PRIVATE "LINKER:--as-needed")
  endif()
endfunction()

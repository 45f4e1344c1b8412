# Managed assemblies are compiled with mcs straight into the player's data
# folder ("Managed"), where the scripting host looks them up by name.

find_program(TAVRO_MCS mcs)
find_program(TAVRO_MONO mono)
set(TAVRO_MANAGED_DIR ${TAVRO_DATA_DIR}/Managed)
file(MAKE_DIRECTORY ${TAVRO_MANAGED_DIR})

# tavro_assembly(NAME SOURCE_DIRS dir... [REFERENCES asm...] [SYSTEM_REFERENCES asm...]
#                [KIND library|exe] [OUTPUT_DIR dir] [UNSAFE])
# REFERENCES name assemblies built by tavro_assembly; SYSTEM_REFERENCES name
# class-library assemblies ("System.Core").
function(tavro_assembly name)
  cmake_parse_arguments(A "UNSAFE" "KIND;OUTPUT_DIR" "SOURCE_DIRS;REFERENCES;SYSTEM_REFERENCES" ${ARGN})
  if(NOT TAVRO_MCS)
    message(WARNING "mcs not found: assembly ${name} is not built")
    return()
  endif()
  if(NOT A_KIND)
    set(A_KIND library)
  endif()
  if(NOT A_OUTPUT_DIR)
    set(A_OUTPUT_DIR ${TAVRO_MANAGED_DIR})
  endif()
  if(A_KIND STREQUAL "exe")
    set(out ${A_OUTPUT_DIR}/${name}.exe)
  else()
    set(out ${A_OUTPUT_DIR}/${name}.dll)
  endif()
  set(srcs)
  foreach(dir ${A_SOURCE_DIRS})
    file(GLOB_RECURSE dir_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cs)
    # An area's tests live in its Tests/ folder and build into their own assembly.
    if(NOT dir MATCHES "(^|/)Tests$")
      list(FILTER dir_srcs EXCLUDE REGEX "/Tests/")
    endif()
    # Scripts under a CompileOnly/ folder are compiled by their own test
    # (tavro_managed_compile_test), never into an assembly.
    list(FILTER dir_srcs EXCLUDE REGEX "/CompileOnly/")
    list(APPEND srcs ${dir_srcs})
  endforeach()
  list(SORT srcs)
  set(refs)
  set(deps)
  foreach(ref ${A_REFERENCES})
    get_property(ref_path GLOBAL PROPERTY TAVRO_ASSEMBLY_${ref})
    if(NOT ref_path)
      message(FATAL_ERROR "assembly ${name} references ${ref}, which is not defined before it")
    endif()
    list(APPEND refs -r:${ref_path})
    list(APPEND deps ${ref_path} managed_${ref})
  endforeach()
  foreach(ref ${A_SYSTEM_REFERENCES})
    list(APPEND refs -r:${ref})
  endforeach()
  set(flags -nologo -debug -optimize+ -warn:4 -nowarn:1591 -target:${A_KIND})
  if(A_UNSAFE)
    list(APPEND flags -unsafe)
  endif()
  set(rsp ${CMAKE_CURRENT_BINARY_DIR}/${name}.sources.rsp)
  string(REPLACE ";" "\n" rsp_text "${srcs}")
  file(GENERATE OUTPUT ${rsp} CONTENT "${rsp_text}\n")
  add_custom_command(OUTPUT ${out}
    COMMAND ${TAVRO_MCS} ${flags} ${refs} -out:${out} @${rsp}
    DEPENDS ${srcs} ${deps} ${rsp}
    COMMENT "Compiling managed assembly ${name}"
    VERBATIM)
  set(products ${out})
  # The player's own libraries get the runtime's ahead-of-time code beside
  # them (<name>.dll.so), which the runtime loads in place of compiling their
  # methods as they are first called: the start-up compiled some fifty. It
  # checks the image against the assembly and what it references, and
  # compiles as before when they differ, so an image left behind does no harm.
  if(A_KIND STREQUAL "library" AND A_OUTPUT_DIR STREQUAL TAVRO_MANAGED_DIR AND TAVRO_MONO)
    add_custom_command(OUTPUT ${out}.so
      COMMAND ${CMAKE_COMMAND} -E env MONO_PATH=${A_OUTPUT_DIR} ${TAVRO_MONO} --debug --aot=outfile=${out}.so ${out}
              > ${CMAKE_CURRENT_BINARY_DIR}/${name}.aot.log
      DEPENDS ${out} ${deps}
      COMMENT "Compiling managed assembly ${name} ahead of time"
      VERBATIM)
    list(APPEND products ${out}.so)
  endif()
  add_custom_target(managed_${name} ALL DEPENDS ${products})
  set_property(GLOBAL PROPERTY TAVRO_ASSEMBLY_${name} ${out})
endfunction()

# The command that runs one group of managed tests. It starts as the plain
# runtime with our runner; the engine host replaces it so that internal calls
# work inside the tests.
set(TAVRO_MANAGED_TEST_COMMAND "" CACHE INTERNAL "")

# tavro_managed_tests(GROUP name ASSEMBLY asm [ENGINE [GFX] [PLATFORM code]] [TIMEOUT s])
# Registers one ctest entry that runs every [Test] of ASSEMBLY whose fixture
# carries [TestGroup(name)] (or all of them when the group is "*").
# ENGINE marks groups that need the engine host; GFX runs the host on the
# headless ES 2.0 device (--gfx) instead of the recording one; PLATFORM sets
# the code scripts read from Application.platform.
function(tavro_managed_tests)
  cmake_parse_arguments(A "ENGINE;GFX" "GROUP;ASSEMBLY;TIMEOUT;PLATFORM" "" ${ARGN})
  if(NOT TAVRO_BUILD_TESTS OR NOT TAVRO_MCS OR NOT TAVRO_MONO)
    return()
  endif()
  get_property(dll GLOBAL PROPERTY TAVRO_ASSEMBLY_${A_ASSEMBLY})
  get_property(runner GLOBAL PROPERTY TAVRO_ASSEMBLY_TavroTestRunner)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(A_ENGINE)
    if(NOT TARGET TavroManagedTestHost)
      message(STATUS "managed test group ${A_GROUP} needs the engine host; not registered")
      return()
    endif()
    set(gfx)
    if(A_GFX)
      set(gfx --gfx)
    endif()
    # The platform code scripts read from Application.platform (default 8).
    if(DEFINED A_PLATFORM)
      list(APPEND gfx --platform ${A_PLATFORM})
    endif()
    add_test(NAME managed.${A_GROUP}
      COMMAND $<TARGET_FILE:TavroManagedTestHost> --data ${TAVRO_DATA_DIR} --tests ${dll} --group ${A_GROUP} ${gfx})
    # As "mono --debug" below: tests read file and line from managed traces.
    set_tests_properties(managed.${A_GROUP} PROPERTIES ENVIRONMENT "MONO_ENV_OPTIONS=--debug")
  else()
    add_test(NAME managed.${A_GROUP}
      COMMAND ${CMAKE_COMMAND} -E env MONO_PATH=${TAVRO_MANAGED_DIR}
              ${TAVRO_MONO} --debug ${runner} ${dll} ${A_GROUP})
  endif()
  set_tests_properties(managed.${A_GROUP} PROPERTIES TIMEOUT ${A_TIMEOUT}
    FAIL_REGULAR_EXPRESSION "[1-9][0-9]* failed")
endfunction()

# tavro_managed_compile_test(NAME name SOURCE_DIR dir REFERENCES asm...)
# Registers one ctest entry that compiles the scripts of SOURCE_DIR against
# the named assemblies alone (built by tavro_assembly): it passes when mcs
# accepts them, so a script written to an API's names keeps that API so.
function(tavro_managed_compile_test)
  cmake_parse_arguments(A "" "NAME;SOURCE_DIR" "REFERENCES" ${ARGN})
  if(NOT TAVRO_BUILD_TESTS OR NOT TAVRO_MCS)
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_SOURCE_DIR}/*.cs)
  list(SORT srcs)
  set(refs)
  foreach(ref ${A_REFERENCES})
    get_property(ref_path GLOBAL PROPERTY TAVRO_ASSEMBLY_${ref})
    if(NOT ref_path)
      message(FATAL_ERROR "compile test ${A_NAME} references ${ref}, which is not defined before it")
    endif()
    list(APPEND refs -r:${ref_path})
  endforeach()
  add_test(NAME managed.${A_NAME}
    COMMAND ${TAVRO_MCS} -nologo -target:library -warn:4 -nowarn:219,168 ${refs}
            -out:${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}.dll ${srcs})
  set_tests_properties(managed.${A_NAME} PROPERTIES TIMEOUT 120)
endfunction()

# Builds the sample bundle, opens it and loads its main asset and a named one.
set(bundle ${OUT}/tables.tavro3d)
execute_process(COMMAND ${TOOL} --bundle ${bundle} ${SOURCES} OUTPUT_VARIABLE built ERROR_VARIABLE errors
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the bundle failed: ${built} ${errors}")
endif()
execute_process(COMMAND ${TOOL} --check-bundle ${bundle} OUTPUT_VARIABLE listed ERROR_VARIABLE errors
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT listed MATCHES "\"tables/rooms\"" OR NOT listed MATCHES "\"name\": \"rooms\""
   OR NOT listed MATCHES "Beginner" OR NOT listed MATCHES "\"loadDone\": true")
  message(FATAL_ERROR "reading the bundle back failed: ${listed} ${errors}")
endif()
execute_process(COMMAND ${TOOL} --check-bundle ${bundle} Tables/AWARDS OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT listed MATCHES "\"name\": \"awards\"")
  message(FATAL_ERROR "the named asset was not found: ${listed}")
endif()
execute_process(COMMAND ${TOOL} --check-bundle ${OUT}/no-such.tavro3d OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "a missing bundle was accepted")
endif()

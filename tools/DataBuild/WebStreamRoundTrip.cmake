# Packs mainData and the first level as a web stream of each body kind and
# checks that the engine reads both back with the CRC the packer printed.
foreach(kind compressed raw)
  set(flag)
  if(kind STREQUAL "raw")
    set(flag --raw)
  endif()
  set(file ${OUT}/level.${kind}.tavroweb)
  execute_process(COMMAND ${TOOL} --webstream ${file} ${flag} ${DATA}/mainData ${DATA}/sharedassets0.assets
                  OUTPUT_VARIABLE packed RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "packing ${kind} failed: ${packed}")
  endif()
  string(REGEX MATCH "crc ([0-9a-f]+)" _ "${packed}")
  set(crc ${CMAKE_MATCH_1})
  execute_process(COMMAND ${TOOL} --check-webstream ${file} ${crc}
                  OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT listed MATCHES "mainData [0-9]+\nsharedassets0.assets [0-9]+")
    message(FATAL_ERROR "reading ${kind} back failed: ${listed} ${errors}")
  endif()
  # A wrong CRC must be refused.
  execute_process(COMMAND ${TOOL} --check-webstream ${file} 1234abcd
                  OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE rc)
  if(rc EQUAL 0 OR NOT errors MATCHES "CRC Mismatch")
    message(FATAL_ERROR "${kind}: a wrong CRC was accepted: ${errors}")
  endif()
endforeach()

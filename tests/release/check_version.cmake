# cmake -DPROGRAM=FILE -DNAME=NAME -DVERSION=X.Y.Z -P check_version.cmake
#   runs FILE --version, which must succeed, print exactly "NAME (TARNEX) X.Y.Z" and a line
#   end on standard output and nothing on standard error.
# cmake -DCHANGELOG=FILE -DVERSION=X.Y.Z -P check_version.cmake
#   checks that the top entry of the Debian changelog FILE is "tarnex (X.Y.Z) ...".
if(DEFINED PROGRAM)
  execute_process(COMMAND ${PROGRAM} --version RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  set(expected "${NAME} (TARNEX) ${VERSION}\n")
  if(NOT status EQUAL 0 OR NOT out STREQUAL expected OR NOT err STREQUAL "")
    message(FATAL_ERROR "${NAME} --version: exit status ${status}, standard output \"${out}\", "
                        "standard error \"${err}\"; expected status 0 and \"${expected}\"")
  endif()
else()
  file(STRINGS ${CHANGELOG} top LIMIT_COUNT 1)
  if(NOT top MATCHES "^tarnex \\(([^)]+)\\) ")
    message(FATAL_ERROR "${CHANGELOG}: the first line \"${top}\" is not a changelog entry")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "${CHANGELOG}: the top entry is version ${CMAKE_MATCH_1}, the project "
                        "is ${VERSION}: add an entry for ${VERSION}")
  endif()
endif()

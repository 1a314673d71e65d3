# Runs the program once and checks its exit status and what it printed.
# -D PROGRAM, ARGS (the arguments, "|" between them), WORK (the run's directory), STATUS (the exit
# status expected), OUTPUT (a regular expression standard output and error together must match),
# UNSET (environment variables to remove, "|" between them), FILE (a file the run must leave).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" arguments "${ARGS}")
set(unset_options)
if(UNSET)
  string(REPLACE "|" ";" unset "${UNSET}")
  foreach(variable ${unset})
    list(APPEND unset_options --unset=${variable})
  endforeach()
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${unset_options} XDG_RUNTIME_DIR=${WORK} XDG_DATA_HOME=${WORK}/data
    ${PROGRAM} ${arguments}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
set(printed "${out}${err}")
message(STATUS "the program ended with ${status} and printed:\n${printed}")
if(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "expected the exit status ${STATUS}, found ${status}")
endif()
if(OUTPUT AND NOT printed MATCHES "${OUTPUT}")
  message(FATAL_ERROR "expected the output to match \"${OUTPUT}\"")
endif()
if(FILE AND NOT EXISTS ${WORK}/${FILE})
  message(FATAL_ERROR "the run left no ${FILE}")
endif()

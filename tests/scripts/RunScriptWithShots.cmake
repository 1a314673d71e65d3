# Runs the program on one or more scripts in turn (SCRIPT, comma-separated) in one work
# directory, so that what a run remembers (the globals in WORK/data) is there for the next, then
# compares the pictures named in SHOTS (comma-separated, may be empty) with their golden copies.
# SETTINGS (comma-separated KEY=VALUE) go into the settings file of the user's configuration
# directory, which is WORK/config so that the machine's own settings never reach a test.
# Dates are written in the C locale's style (LC_TIME=C), whatever the machine's locale.
# -D PROGRAM, WORK, DISC, COMPARE (the compare_shots program), GOLDEN (the golden pictures).
# Optional: GLOBALS, a table in the text notation that KIVTOOL compiles into the remembered
# state the first run finds (what an earlier run left); CHECK, a command and its arguments
# parted by "|", run in WORK after the runs and before the pictures are compared.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config/orvell)
if(GLOBALS)
  file(MAKE_DIRECTORY ${WORK}/data/orvell)
  execute_process(COMMAND ${KIVTOOL} compile ${GLOBALS} ${WORK}/data/orvell/globals.kiv RESULT_VARIABLE compiled)
  if(NOT compiled EQUAL 0)
    message(FATAL_ERROR "${GLOBALS} could not be compiled into the remembered state")
  endif()
endif()
string(REPLACE "," "\n" settings "${SETTINGS}")
file(WRITE ${WORK}/config/orvell/Orvell.ini "[KIVENVIRONMENT]\n${settings}\n")
string(REPLACE "," ";" scripts "${SCRIPT}")
foreach(script IN LISTS scripts)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LC_ALL LC_TIME=C XDG_RUNTIME_DIR=${WORK} XDG_DATA_HOME=${WORK}/data XDG_CONFIG_HOME=${WORK}/config
      ${PROGRAM} --headless --script ${script} --disc ${DISC}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE ran)
  if(NOT ran EQUAL 0)
    message(FATAL_ERROR "the run of ${script} ended with ${ran}")
  endif()
endforeach()
if(CHECK)
  string(REPLACE "|" ";" check "${CHECK}")
  execute_process(COMMAND ${check} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE checked)
  if(NOT checked EQUAL 0)
    message(FATAL_ERROR "the check of the run's files failed (${checked}); they are in ${WORK}")
  endif()
endif()
if(NOT SHOTS)
  return()
endif()
string(REPLACE "," ";" shots "${SHOTS}")
execute_process(COMMAND ${COMPARE} ${GOLDEN} ${WORK} ${shots} RESULT_VARIABLE compared)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "the pictures differ from their golden copies; the run's pictures are in ${WORK}")
endif()

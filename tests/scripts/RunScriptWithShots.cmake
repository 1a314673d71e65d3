# Runs the program on a script, then compares the pictures it took with their golden copies.
# -D PROGRAM, SCRIPT, WORK (the run's directory), DISC, COMPARE (the compare_shots program),
# GOLDEN (the directory of golden pictures), SHOTS (the pictures' names, without ".png").
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${WORK} XDG_DATA_HOME=${WORK}/data
    ${PROGRAM} --headless --script ${SCRIPT} --disc ${DISC}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the script run ended with ${ran}")
endif()
string(REPLACE "," ";" shots "${SHOTS}")
execute_process(COMMAND ${COMPARE} ${GOLDEN} ${WORK} ${shots} RESULT_VARIABLE compared)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "the pictures differ from their golden copies; the run's pictures are in ${WORK}")
endif()

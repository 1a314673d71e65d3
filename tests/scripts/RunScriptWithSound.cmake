# Runs the program on a script with --audio-out, then checks the sound it recorded.
# -D PROGRAM, SCRIPT, WORK (the run's directory), DISC, CHECK (the check_wave program), EXPECT
# ("sound" or "silence").
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config/orvell)
# SETTINGS (comma-separated KEY=VALUE) go into the user's settings file, kept inside WORK.
string(REPLACE "," "\n" settings "${SETTINGS}")
file(WRITE ${WORK}/config/orvell/Orvell.ini "[KIVENVIRONMENT]\n${settings}\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${WORK} XDG_DATA_HOME=${WORK}/data XDG_CONFIG_HOME=${WORK}/config
    ${PROGRAM} --headless --script ${SCRIPT} --disc ${DISC} --audio-out ${WORK}/played.wav
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the script run ended with ${ran}")
endif()
execute_process(COMMAND ${CHECK} ${WORK}/played.wav ${EXPECT} RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "expected ${EXPECT} in ${WORK}/played.wav")
endif()

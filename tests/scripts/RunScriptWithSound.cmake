# Runs the program on a script with --audio-out, then checks the sound it recorded.
# -D PROGRAM, SCRIPT, WORK (the run's directory), DISC, CHECK (the check_wave program), EXPECT
# ("sound" or "silence"). SCRIPT and EXPECT may be comma-separated lists of the same length: the
# scripts run one after the other in the same WORK, so each run sees what the last remembered.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config/orvell)
# SETTINGS (comma-separated KEY=VALUE) go into the user's settings file, kept inside WORK.
string(REPLACE "," "\n" settings "${SETTINGS}")
file(WRITE ${WORK}/config/orvell/Orvell.ini "[KIVENVIRONMENT]\n${settings}\n")
string(REPLACE "," ";" scripts "${SCRIPT}")
string(REPLACE "," ";" expects "${EXPECT}")
list(LENGTH scripts count)
list(LENGTH expects expectCount)
if(NOT count EQUAL expectCount)
  message(FATAL_ERROR "${count} scripts but ${expectCount} expectations")
endif()
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  list(GET scripts ${index} script)
  list(GET expects ${index} expect)
  set(played ${WORK}/played.wav)
  if(count GREATER 1)
    set(played ${WORK}/played-${index}.wav)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${WORK} XDG_DATA_HOME=${WORK}/data XDG_CONFIG_HOME=${WORK}/config
      ${PROGRAM} --headless --script ${script} --disc ${DISC} --audio-out ${played}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE ran)
  if(NOT ran EQUAL 0)
    message(FATAL_ERROR "the run of ${script} ended with ${ran}")
  endif()
  execute_process(COMMAND ${CHECK} ${played} ${expect} RESULT_VARIABLE checked)
  if(NOT checked EQUAL 0)
    message(FATAL_ERROR "expected ${expect} in ${played} (${script})")
  endif()
endforeach()

# Runs the program on a script with --audio-out, then checks the sound it recorded.
# -D PROGRAM, SCRIPT, WORK (the run's directory), DISC, CHECK (the check_wave program), EXPECT
# ("sound" or "silence", "quiet-end:MS": sound, but none in the last MS milliseconds, or "match:CLIP": the recording holds the MPEG clip CLIP, below DISC, as
# MPEGDEC, our decoder as a command, decodes it at the player's default quality: a quarter of
# the rate, one channel). DIFFER (optional, comma-separated FIRST:SECOND) names pairs of the
# scripts' shots that must differ, as two moments of a playing movie do. SCRIPT and EXPECT may be comma-separated lists of the same length: the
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
    COMMAND ${CMAKE_COMMAND} -E env --unset=LC_ALL LC_TIME=C XDG_RUNTIME_DIR=${WORK} XDG_DATA_HOME=${WORK}/data XDG_CONFIG_HOME=${WORK}/config
      ${PROGRAM} --headless --script ${script} --disc ${DISC} --audio-out ${played}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE ran)
  if(NOT ran EQUAL 0)
    message(FATAL_ERROR "the run of ${script} ended with ${ran}")
  endif()
  if(expect MATCHES "^match:(.*)$")
    set(reference ${WORK}/reference-${index}.wav)
    execute_process(COMMAND ${MPEGDEC} ${DISC}/${CMAKE_MATCH_1} ${reference} --quality 4 --channels 1
      RESULT_VARIABLE decoded)
    if(NOT decoded EQUAL 0)
      message(FATAL_ERROR "mpegdec could not decode ${DISC}/${CMAKE_MATCH_1}")
    endif()
    execute_process(COMMAND ${CHECK} ${played} match ${reference} RESULT_VARIABLE checked)
  elseif(expect MATCHES "^quiet-end:(.*)$")
    execute_process(COMMAND ${CHECK} ${played} quiet-end ${CMAKE_MATCH_1} RESULT_VARIABLE checked)
  else()
    execute_process(COMMAND ${CHECK} ${played} ${expect} RESULT_VARIABLE checked)
  endif()
  if(NOT checked EQUAL 0)
    message(FATAL_ERROR "expected ${expect} in ${played} (${script})")
  endif()
endforeach()

string(REPLACE "," ";" pairs "${DIFFER}")
foreach(pair IN LISTS pairs)
  string(REPLACE ":" ";" names "${pair}")
  list(GET names 0 first)
  list(GET names 1 second)
  foreach(name ${first} ${second})
    if(NOT EXISTS ${WORK}/${name}.png)
      message(FATAL_ERROR "the run took no shot ${name}.png")
    endif()
  endforeach()
  file(SHA256 ${WORK}/${first}.png firstHash)
  file(SHA256 ${WORK}/${second}.png secondHash)
  if(firstHash STREQUAL secondHash)
    message(FATAL_ERROR "${first}.png and ${second}.png are the same picture; the movie did not move")
  endif()
endforeach()

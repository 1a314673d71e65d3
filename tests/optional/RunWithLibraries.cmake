# Runs the program headless on a script and checks what it said and which shared libraries it
# loaded (the dynamic loader's own account, LD_DEBUG=files).
# -D PROGRAM, SCRIPT, DISC, WORK (the run's directory)
#    SETTINGS: KEY=VALUE pairs ("," between them) for the user's settings file.
#    MISSING: the libraries made missing (ORVELL_MISSING_LIBRARIES), "," between them.
#    PRINT_TO: the run's print jobs are saved to WORK/PRINT_TO.
#    OUTPUT: a regular expression what the program printed must match.
#    LOADED / NOT_LOADED: library names ("," between them, "libcairo.so") the run must have
#      loaded / must not have loaded.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config/orvell)
string(REPLACE "," "\n" settings "${SETTINGS}")
file(WRITE ${WORK}/config/orvell/Orvell.ini "[KIVENVIRONMENT]\n${settings}\n")
string(REPLACE "," ":" missing "${MISSING}")
set(print_to)
if(PRINT_TO)
  set(print_to --print-to ${WORK}/${PRINT_TO})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LC_ALL LC_TIME=C XDG_RUNTIME_DIR=${WORK} XDG_DATA_HOME=${WORK}/data
    XDG_CONFIG_HOME=${WORK}/config HOME=${WORK} ORVELL_MISSING_LIBRARIES=${missing} LD_DEBUG=files
    LD_DEBUG_OUTPUT=${WORK}/loader ${PROGRAM} --headless --script ${SCRIPT} --disc ${DISC} ${print_to}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 90)
set(printed "${out}${err}")
message(STATUS "the run ended with ${status} and printed:\n${printed}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the run of ${SCRIPT} ended with ${status}")
endif()
if(OUTPUT AND NOT printed MATCHES "${OUTPUT}")
  message(FATAL_ERROR "expected the output to match \"${OUTPUT}\"")
endif()
# The loader writes its account to LD_DEBUG_OUTPUT.PID.
file(GLOB accounts ${WORK}/loader.*)
set(loader "")
foreach(account ${accounts})
  file(READ ${account} text)
  string(APPEND loader "${text}")
endforeach()
string(REGEX MATCHALL "file=[^ ]+ \\[0\\]; +(needed|dynamically loaded) by [^ \n]+" loads "${loader}")
string(REPLACE ";" "\n" loads "${loads}")
message(STATUS "libraries loaded:\n${loads}")
string(REPLACE "," ";" loaded "${LOADED}")
foreach(name ${loaded})
  string(REPLACE "." "\\." pattern "${name}")
  if(NOT loads MATCHES "file=${pattern}")
    message(FATAL_ERROR "the run did not load ${name}")
  endif()
endforeach()
string(REPLACE "," ";" not_loaded "${NOT_LOADED}")
foreach(name ${not_loaded})
  string(REPLACE "." "\\." pattern "${name}")
  if(loads MATCHES "file=${pattern}")
    message(FATAL_ERROR "the run loaded ${name}, which it should not have needed")
  endif()
endforeach()

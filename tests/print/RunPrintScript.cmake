# Runs the program on a script that prints, then reads the document it printed with poppler's
# pdfinfo and pdftotext: the page count and the texts a page must show.
# -D PROGRAM, SCRIPT, DISC, WORK (the run's directory)
#    PDF: the document to read; with PRINT_TO the run is told to save its jobs there, otherwise
#         the job goes to the default CUPS queue and PDF is where that queue writes it.
#    PAGES: the page count expected.
#    EXPECT: regular expressions ("|" between them) the text (pdftotext -layout) must match.
#    ABSENT: a file that must not exist after the run (a stopped job leaves nothing).
#    PDF_FROM_QUEUE: PDF is the file the test queue of with_cupsd.sh writes.
if(PDF_FROM_QUEUE)
  set(PDF $ENV{ORVELL_TEST_CUPS_OUT})
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config/orvell)
file(WRITE ${WORK}/config/orvell/Orvell.ini "[KIVENVIRONMENT]\nShowIntro=false\n")
set(print_to)
if(PRINT_TO)
  set(print_to --print-to ${PDF})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LC_ALL LC_TIME=C XDG_RUNTIME_DIR=${WORK} XDG_DATA_HOME=${WORK}/data XDG_CONFIG_HOME=${WORK}/config
    HOME=${WORK} ${PROGRAM} --headless --script ${SCRIPT} --disc ${DISC} ${print_to}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE ran
  TIMEOUT 60)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the run of ${SCRIPT} ended with ${ran}")
endif()
if(ABSENT)
  if(EXISTS ${ABSENT})
    message(FATAL_ERROR "the run left ${ABSENT}")
  endif()
  file(GLOB leftovers ${WORK}/.print-*)
  if(leftovers)
    message(FATAL_ERROR "the run left its unfinished pages: ${leftovers}")
  endif()
  return()
endif()
# A scheduler writes the job a moment after taking it.
foreach(attempt RANGE 100)
  if(EXISTS ${PDF})
    break()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
endforeach()
if(NOT EXISTS ${PDF})
  message(FATAL_ERROR "no document was printed to ${PDF}")
endif()
execute_process(COMMAND pdfinfo ${PDF} OUTPUT_VARIABLE info RESULT_VARIABLE read)
if(NOT read EQUAL 0)
  message(FATAL_ERROR "${PDF} is not a PDF document pdfinfo can read")
endif()
string(REGEX MATCH "Pages: +([0-9]+)" found "${info}")
if(NOT CMAKE_MATCH_1 STREQUAL "${PAGES}")
  message(FATAL_ERROR "expected ${PAGES} pages, found ${CMAKE_MATCH_1}:\n${info}")
endif()
execute_process(COMMAND pdftotext -layout ${PDF} - OUTPUT_VARIABLE text)
string(REPLACE "|" ";" expectations "${EXPECT}")
foreach(pattern IN LISTS expectations)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "the printed text does not match \"${pattern}\":\n${text}")
  endif()
endforeach()

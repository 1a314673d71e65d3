# The program on a disc whose start screen is damaged: the error names the file and the line,
# once, and the program ends with status 1. Variables: ORVELL (the program), DISC (a built disc).
set(temporary "$ENV{TMPDIR}")
if(temporary STREQUAL "")
  set(temporary /tmp)
endif()
string(RANDOM LENGTH 10 tag)
set(scratch "${temporary}/orvell-damaged-${tag}")
file(COPY "${DISC}/" DESTINATION "${scratch}/disc")
file(WRITE "${scratch}/disc/toc.tbl" "(table\n  (\"Include In History\" true)\n  (\"History Text\" \"Ho")
# A key skips the introduction movie, so the start screen is loaded.
file(WRITE "${scratch}/quit.txt" "wait 100\nkey Escape\nwait 100\nquit\n")
execute_process(COMMAND "${ORVELL}" --disc "${scratch}/disc" --headless --script "${scratch}/quit.txt"
                WORKING_DIRECTORY "${scratch}" RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_VARIABLE out
                TIMEOUT 60)
file(REMOVE_RECURSE "${scratch}")
if(NOT status EQUAL 1)
  message(FATAL_ERROR "status ${status}, expected 1:\n${said}")
endif()
string(REGEX MATCHALL "toc\\.tbl:3: Unterminated string constant: Ho" found "${said}")
list(LENGTH found times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "the error was said ${times} times, expected once:\n${said}")
endif()

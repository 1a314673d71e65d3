# Runs mpegdec once and checks its exit status, the size of what it wrote and what it said on
# standard error. Variables: MPEGDEC, INPUT, OUTPUT, ARGS (a list), EXPECTED_SIZE (absent when
# the run must fail), EXPECTED_STDERR (a regular expression).
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${MPEGDEC}" "${INPUT}" "${OUTPUT}" ${ARGS}
                RESULT_VARIABLE status ERROR_VARIABLE messages)
if(NOT messages MATCHES "${EXPECTED_STDERR}")
  message(FATAL_ERROR "mpegdec said:\n${messages}\nexpected to match: ${EXPECTED_STDERR}")
endif()
if(NOT DEFINED EXPECTED_SIZE)
  if(status EQUAL 0)
    message(FATAL_ERROR "mpegdec succeeded where it should fail:\n${messages}")
  endif()
  return()
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mpegdec failed with status ${status}:\n${messages}")
endif()
file(SIZE "${OUTPUT}" size)
if(NOT size EQUAL EXPECTED_SIZE)
  message(FATAL_ERROR "${OUTPUT} has ${size} bytes, expected ${EXPECTED_SIZE}")
endif()
file(REMOVE "${OUTPUT}")

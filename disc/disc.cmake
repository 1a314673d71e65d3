# The demo disc: discbuild turns the sources beside this file (screens/, art/, sounds/, the
# catalogue when there is one, and disc.ini) into the disc directory `make run` opens. It is part
# of every build and is made again whenever a source or discbuild itself changes.
if(TARGET discbuild)
  # Build trees configured before the disc had its own place kept CMake's files there; such a
  # directory (never one discbuild made, which carries its marker) makes way for the disc.
  set(ORVELL_DISC_DIRECTORY ${PROJECT_BINARY_DIR}/disc)
  if(EXISTS ${ORVELL_DISC_DIRECTORY}/cmake_install.cmake AND NOT EXISTS ${ORVELL_DISC_DIRECTORY}/.discbuild)
    file(REMOVE_RECURSE ${ORVELL_DISC_DIRECTORY})
  endif()
  file(GLOB_RECURSE ORVELL_DISC_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/screens/*
    ${CMAKE_CURRENT_SOURCE_DIR}/art/*
    ${CMAKE_CURRENT_SOURCE_DIR}/sounds/*
    ${CMAKE_CURRENT_SOURCE_DIR}/catalogue/*)
  # The guide's classes and the keys each control accepts: discbuild refuses a screen whose
  # control carries a key its class does not read (a misspelt "Identifier" would otherwise leave
  # a button that does nothing).
  set(ORVELL_CLASSES_FILE ${CMAKE_CURRENT_BINARY_DIR}/guide-classes.txt)
  add_custom_command(OUTPUT ${ORVELL_CLASSES_FILE}
    COMMAND orvell-classes ${ORVELL_CLASSES_FILE}
    DEPENDS orvell-classes
    COMMENT "Listing the guide's classes for the screens' check"
    VERBATIM)
  set(ORVELL_DISC_STAMP ${CMAKE_CURRENT_BINARY_DIR}/demo-disc.stamp)
  add_custom_command(OUTPUT ${ORVELL_DISC_STAMP}
    COMMAND discbuild --classes ${ORVELL_CLASSES_FILE} ${CMAKE_CURRENT_SOURCE_DIR} ${ORVELL_DISC_DIRECTORY}
    COMMAND ${CMAKE_COMMAND} -E touch ${ORVELL_DISC_STAMP}
    DEPENDS discbuild ${ORVELL_CLASSES_FILE} ${ORVELL_DISC_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/disc.ini
    COMMENT "Building the demo disc into ${ORVELL_DISC_DIRECTORY}"
    VERBATIM)
  add_custom_target(demo_disc ALL DEPENDS ${ORVELL_DISC_STAMP})
endif()

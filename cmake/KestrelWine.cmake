# A Windows cross build on a Linux machine runs its test programs under Wine: every program
# that ctest starts goes through scripts/wine-run, in a Wine prefix of this build tree, without
# a display. The prefix is made once (the first run of a fresh tree takes some seconds more)
# and one Wine server serves every program of a test run: the test named wine.start starts it
# and wine.stop ends it, and every test depends on them (kestrel_wine_tests() at the end of each
# folder that adds tests).
if(NOT (CMAKE_CROSSCOMPILING AND WIN32 AND CMAKE_HOST_UNIX))
  set(KESTREL_HOST_PATH_PREFIX "")
  function(kestrel_wine_tests)
  endfunction()
  return()
endif()

set(KESTREL_WINE_PREFIX ${PROJECT_BINARY_DIR}/wineprefix)
set(KESTREL_WINE_RUN ${PROJECT_SOURCE_DIR}/scripts/wine-run)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTREL_WINE_RUN} ${KESTREL_WINE_PREFIX})
# Wine shows the build machine's whole file system as drive Z:. Paths of the build machine
# compiled into a test program (the source folder, the program under test) are written so.
set(KESTREL_HOST_PATH_PREFIX "Z:")

if(KESTREL_BUILD_TESTS)
  enable_testing()
  add_test(NAME wine.start COMMAND ${KESTREL_WINE_RUN} ${KESTREL_WINE_PREFIX} --start)
  add_test(NAME wine.stop COMMAND ${KESTREL_WINE_RUN} ${KESTREL_WINE_PREFIX} --stop)
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

# Every test of the calling folder runs between wine.start and wine.stop.
function(kestrel_wine_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
endfunction()

# The order check on a small tree with known breaks: it must fail and name exactly these
# faults (a missed break and a false one both fail this test).
#   cmake -DSOURCE=<source tree> -P tests/cmake/check_rooms_test.cmake
cmake_minimum_required(VERSION 3.25)
set(fixture "${SOURCE}/tests/cmake/rooms_fixture")
set(expected
  # an engine folder the order does not place
  "platform/sound/: a folder of the engine layer that cmake/rooms.txt does not place"
  # sideways between two rooms that stand on the engine alone or on gameplay
  "camera/look.h: includes util/timer.h, but camera may not use util"
  "util/timer.cpp: includes camera/look.h, but util may not use camera"
  # up the order (a spaced-out include counts; a commented-out one does not)
  "gameplay/mission.h: includes frontend/menu.h, but gameplay may not use frontend"
  # inside the engine layer: physics under the player
  "platform/physics/step.cpp: includes platform/player/walker.h, but platform/physics may not use platform/player"
  # links, in a one-line and a multi-line hb_library and in target_link_libraries
  "CMakeLists.txt: hb_physics links hb_player, but platform/physics may not use platform/player"
  "CMakeLists.txt: hb_util links hb_camera, but util may not use camera"
  "CMakeLists.txt: hb_gameplay links hb_util, but gameplay may not use util"
  # the allowed break (interaction/door.cpp) is silent, a stale exception is not
  "exceptions: \"link hb_gameplay hb_frontend\" is no longer needed: remove it from ${fixture}/exceptions.txt")

execute_process(
  COMMAND "${CMAKE_COMMAND}" -DROOT=${fixture} -DROOMS=${SOURCE}/cmake/rooms.txt
          -DEXCEPTIONS=${fixture}/exceptions.txt -P ${SOURCE}/cmake/check_rooms.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the order check passed a tree with wrong includes:\n${out}")
endif()
# The faults are the lines before CMake's closing error, which it indents and wraps to
# its own width (a long checkout path lands on lines of its own there).
string(FIND "${out}" "CMake Error" closing)
if(closing LESS 0)
  message(FATAL_ERROR "the order check failed without its closing error:\n${out}")
endif()
string(SUBSTRING "${out}" 0 ${closing} faults)
string(REGEX MATCHALL "[^\n]+" reported "${faults}")
set(problems "")
foreach(e IN LISTS expected)
  if(NOT e IN_LIST reported)
    string(APPEND problems "not reported: ${e}\n")
  endif()
endforeach()
foreach(r IN LISTS reported)
  if(NOT r IN_LIST expected)
    string(APPEND problems "reported but not a fault: ${r}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}full output:\n${out}")
endif()

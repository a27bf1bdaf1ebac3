# The order check's own test from a checkout whose path is longer than CMake wraps its
# messages at: the same faults must be read from it.
#   cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P tests/cmake/check_rooms_long_path_test.cmake
cmake_minimum_required(VERSION 3.25)
string(REPEAT "long-checkout-path-" 7 deep)
set(copy "${WORK}/${deep}")
file(REMOVE_RECURSE "${copy}")
file(MAKE_DIRECTORY "${copy}/cmake" "${copy}/tests/cmake")
file(COPY "${SOURCE}/cmake/rooms.txt" "${SOURCE}/cmake/check_rooms.cmake" DESTINATION "${copy}/cmake")
file(COPY "${SOURCE}/tests/cmake/rooms_fixture" "${SOURCE}/tests/cmake/check_rooms_test.cmake"
     DESTINATION "${copy}/tests/cmake")
string(LENGTH "${copy}" length)
if(length LESS 120)
  message(FATAL_ERROR "the scratch path is only ${length} characters long: ${copy}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE=${copy} -P ${copy}/tests/cmake/check_rooms_test.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${copy}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "from a ${length}-character path:\n${out}${err}")
endif()

# One careless run of the built game from a fresh data folder through all five levels:
#   cmake -DGAME=<hushabye> -DSEED=<seed> -DWORK=<scratch folder> -P tests/bot/careless_run.cmake
cmake_minimum_required(VERSION 3.25)
set(data "${WORK}/careless_seed_${SEED}")
file(REMOVE_RECURSE "${data}")
file(MAKE_DIRECTORY "${data}")
execute_process(
  COMMAND "${GAME}" --headless --offline --data-dir "${data}" --autoplay --careless ${SEED} --stall-seconds 60
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${data}")
string(REGEX MATCHALL "autoplay: level [0-9] complete in" levels "${out}")
list(LENGTH levels completed)
if(NOT rc EQUAL 0 OR NOT completed EQUAL 5)
  string(REGEX MATCH "hushabye: autoplay: [^\n]*" why "${err}")
  message(FATAL_ERROR "careless seed ${SEED}: exit ${rc}, ${completed} level(s) complete\n${why}\n\n${out}")
endif()
message("careless seed ${SEED}: all five levels complete")

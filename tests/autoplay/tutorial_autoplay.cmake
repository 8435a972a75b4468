# `spielleiter --autoplay --tutorial` from the command line, on fresh folders:
# two games, each the tutorial begun from the dashboard and the real game it
# leads into (the second begins where the first ended). Passes when the run
# exits with 0 and reports both games ok.
#
#   cmake -DAPP=<spielleiter> -DWORK=<scratch folder> -P tutorial_autoplay.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var APP WORK)
  if(NOT ${var})
    message(FATAL_ERROR "tutorial_autoplay: -D${var}=... is missing")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(
  COMMAND ${APP} --headless --fast --offline --no-draw --autoplay --tutorial --games 2 --seed 7
    --data-dir ${WORK}/data --cache-dir ${WORK}/cache --trace ${WORK}/trace.jsonl
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tutorial_autoplay: exit code ${rc}\n${out}${err}\n(trace: ${WORK}/trace.jsonl)")
endif()
if(NOT out MATCHES "autoplay: 2 games, 2 ok, 0 failed")
  message(FATAL_ERROR "tutorial_autoplay: unexpected report\n${out}")
endif()
file(READ ${WORK}/trace.jsonl trace)
string(REGEX MATCHALL "\"ev\":\"game.start\"[^\n]*\"tutorial\":true" tutorialStarts "${trace}")
list(LENGTH tutorialStarts count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "tutorial_autoplay: ${count} tutorial games in the trace, 2 expected")
endif()
message(STATUS "${out}")

cmake_minimum_required(VERSION 3.25)
# Fails when the program BINARY loads, at its start, a shared library whose
# name matches PATTERN (a library it needs only on demand, in a module).
# Run: cmake -DBINARY=<file> -DPATTERN=<regex> -P check_not_loaded.cmake
execute_process(COMMAND ldd ${BINARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${BINARY} failed")
endif()
if(out MATCHES "${PATTERN}")
  message(FATAL_ERROR "${BINARY} loads ${CMAKE_MATCH_0} at its start")
endif()

cmake_minimum_required(VERSION 3.25)
# Fails when the binary BINARY loads Qt Widgets (the widget-free layers'
# test binary must not). Run: cmake -DBINARY=<file> -P check_no_widgets.cmake
execute_process(COMMAND ldd ${BINARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${BINARY} failed")
endif()
if(out MATCHES "libQt6(Widgets|PrintSupport)")
  message(FATAL_ERROR "${BINARY} links ${CMAKE_MATCH_0}")
endif()

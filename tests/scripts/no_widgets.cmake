# Fails when the executable BINARY loads Qt Widgets, Gui, Multimedia or D-Bus: run on the test
# executables of the libraries that must stay free of them.
execute_process(COMMAND ldd ${BINARY} OUTPUT_VARIABLE _libs RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "ldd ${BINARY} failed")
endif()
if(NOT _libs MATCHES "libQt6Core")
  message(FATAL_ERROR "ldd shows no Qt Core in ${BINARY}: the check would prove nothing")
endif()
string(REGEX MATCHALL "libQt6(Widgets|Gui|Multimedia|DBus)[^ ]*" _bad "${_libs}")
if(_bad)
  message(FATAL_ERROR "${BINARY} links ${_bad}")
endif()
message(STATUS "${BINARY}: no Qt Widgets, Gui, Multimedia or D-Bus")

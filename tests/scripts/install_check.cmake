# Installs the build into a fresh PREFIX and checks what the desktop needs: the program, its
# resource folder, a valid desktop entry whose Exec and Icon name what was installed, and a 48 px
# icon. Run as: cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE _rc OUTPUT_QUIET)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${_rc})")
endif()

include(GNUInstallDirs)
set(_share ${PREFIX}/${CMAKE_INSTALL_DATADIR})
set(_entry ${_share}/applications/korvane.desktop)
foreach(_f ${PREFIX}/${CMAKE_INSTALL_BINDIR}/korvane ${_share}/korvane/hive/HKEY_LOCAL_MACHINE
           ${_share}/korvane/sound/notify.wav ${_entry})
  if(NOT EXISTS ${_f})
    message(FATAL_ERROR "not installed: ${_f}")
  endif()
endforeach()

find_program(_validate desktop-file-validate REQUIRED)
execute_process(COMMAND ${_validate} ${_entry} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out
                ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0 OR NOT _out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate ${_entry}:\n${_out}")
endif()

file(STRINGS ${_entry} _exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" _exec "${_exec}")
if(NOT EXISTS ${PREFIX}/${CMAKE_INSTALL_BINDIR}/${_exec})
  message(FATAL_ERROR "Exec=${_exec} is not an installed program")
endif()
file(STRINGS ${_entry} _icon REGEX "^Icon=")
string(REGEX REPLACE "^Icon=" "" _icon "${_icon}")
set(_png ${_share}/icons/hicolor/48x48/apps/${_icon}.png)
if(NOT EXISTS ${_png})
  message(FATAL_ERROR "Icon=${_icon} has no 48 px icon at ${_png}")
endif()
# A PNG's width and height are the big-endian words at bytes 16 and 20.
file(READ ${_png} _size OFFSET 16 LIMIT 8 HEX)
if(NOT _size STREQUAL "0000003000000030")
  message(FATAL_ERROR "${_png} is not 48 x 48 (header ${_size})")
endif()
message(STATUS "installed into ${PREFIX}: program, resources, desktop entry and icon")

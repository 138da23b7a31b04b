# The libraries follow the layers in src/layers.txt: each row names a library, the files it
# claims (a regular expression on the path below src/) and the libraries it links. A folder's
# CMakeLists.txt calls korvane_module once per library of that folder, adding only outside
# dependencies; which file goes where comes from the table, so a new file lands in the right
# library without editing a list (a window, frm*, in the window library of its folder).

set(KORVANE_LAYERS_FILE ${CMAKE_CURRENT_LIST_DIR}/../src/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KORVANE_LAYERS_FILE})

function(_korvane_read_layers)
  get_property(_names GLOBAL PROPERTY KORVANE_LAYERS)
  if(_names)
    return()
  endif()
  file(STRINGS ${KORVANE_LAYERS_FILE} _lines)
  foreach(_line IN LISTS _lines)
    string(STRIP "${_line}" _line)
    # Comments, and the "through" rows, which only the include check reads.
    if(_line STREQUAL "" OR _line MATCHES "^#" OR _line MATCHES "^through[ \t]")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" _cols "${_line}")
    list(POP_FRONT _cols _name _regex)
    list(APPEND _names ${_name})
    set_property(GLOBAL PROPERTY KORVANE_LAYER_${_name}_FILES "${_regex}")
    set_property(GLOBAL PROPERTY KORVANE_LAYER_${_name}_LINKS "${_cols}")
  endforeach()
  set_property(GLOBAL PROPERTY KORVANE_LAYERS "${_names}")
endfunction()

# The library of the table that claims a path below src/ (first matching row), or "".
function(korvane_library_of path out)
  _korvane_read_layers()
  get_property(_names GLOBAL PROPERTY KORVANE_LAYERS)
  foreach(_name IN LISTS _names)
    get_property(_regex GLOBAL PROPERTY KORVANE_LAYER_${_name}_FILES)
    if(path MATCHES "${_regex}")
      set(${out} ${_name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# korvane_module(<name> [DEPS <outside libraries>...]): the library korvane_<name> from the files
# of the current folder that the table gives it, linking the libraries the table names.
function(korvane_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  _korvane_read_layers()
  get_property(_names GLOBAL PROPERTY KORVANE_LAYERS)
  if(NOT name IN_LIST _names)
    message(FATAL_ERROR "korvane_module(${name}): no such library in ${KORVANE_LAYERS_FILE}")
  endif()
  file(GLOB _all CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*/*.c)
  list(FILTER _all EXCLUDE REGEX "/fuzz/")
  set(_src)
  set(_compiled FALSE)
  foreach(_f IN LISTS _all)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/src ${_f})
    korvane_library_of(${_rel} _owner)
    if(_owner STREQUAL name)
      list(APPEND _src ${_f})
      if(NOT _f MATCHES "\\.h$")
        set(_compiled TRUE)
      endif()
    endif()
  endforeach()
  get_property(_links GLOBAL PROPERTY KORVANE_LAYER_${name}_LINKS)
  list(TRANSFORM _links PREPEND korvane_)
  if(_compiled)
    add_library(korvane_${name} STATIC ${_src})
    set(_scope PUBLIC)
  else()
    # Nothing to compile yet (a subsystem still to come, or headers only): others may link it.
    add_library(korvane_${name} INTERFACE ${_src})
    set(_scope INTERFACE)
  endif()
  target_include_directories(korvane_${name} ${_scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(korvane_${name} ${_scope} ${_links} ${ARG_DEPS})
endfunction()

# Fails the configuration when a library of the table was never built, which would leave its
# files out of the program.
function(korvane_check_all_modules)
  _korvane_read_layers()
  get_property(_names GLOBAL PROPERTY KORVANE_LAYERS)
  foreach(_name IN LISTS _names)
    if(NOT TARGET korvane_${_name})
      message(FATAL_ERROR "${KORVANE_LAYERS_FILE}: library ${_name} has no korvane_module call")
    endif()
  endforeach()
endfunction()

# Seconds a test may run before CTest stops it and fails it.
set(KORVANE_TEST_TIMEOUT 120 CACHE STRING "Seconds each test may run before CTest stops it")

# One GoogleTest executable per test folder (or per part of one), registered with CTest test by
# test. MATCH keeps the folder's files whose name matches a regular expression, EXCLUDE drops
# them. CORE runs the tests on a QCoreApplication without the widget test support, for the
# libraries that link no widgets.
#
# FAST <regex>: the tests whose "Suite.Name" matches also carry the label "fast", the quick subset
# that `ctest -L fast` runs in about a minute (quick tests without windows or long audio work).
# PREFIX <text>: put before each test's name, for a folder's tests built a second time.
function(korvane_test_folder name)
  cmake_parse_arguments(ARG "CORE" "FOLDER;MATCH;EXCLUDE;FAST;PREFIX" "DEPS" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${name})
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.h)
  if(ARG_MATCH)
    list(FILTER _src INCLUDE REGEX "${ARG_MATCH}")
  endif()
  if(ARG_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT _src)
    return()
  endif()
  add_executable(test_${name} ${_src})
  if(ARG_CORE)
    target_link_libraries(test_${name} PRIVATE korvane_testsupport_core ${ARG_DEPS})
  else()
    target_link_libraries(test_${name} PRIVATE korvane_testsupport ${ARG_DEPS})
  endif()
  # Tests start from the shipped template hive and resources beside the executables.
  add_dependencies(test_${name} korvane_runtime_files)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_PREFIX}")
  # The properties are set by a file CTest reads after the discovered tests (the list
  # test_<name>_TESTS) are defined: the module's own PROPERTIES argument splits a list value such
  # as the environment into separate words, and what follows it is then read as other properties.
  # Each test carries its executable's label (and "fast" for the quick subset that
  # `ctest -L fast` runs in about a minute), the test environment and a time-out.
  set(_props ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_properties.cmake)
  file(WRITE ${_props}
       "foreach(_t IN LISTS test_${name}_TESTS)\n"
       "  set(_labels \"test_${name}\")\n")
  if(ARG_FAST)
    file(APPEND ${_props}
         "  if(_t MATCHES [==[${ARG_FAST}]==])\n"
         "    set(_labels \"test_${name};fast\")\n"
         "  endif()\n")
  endif()
  file(APPEND ${_props}
       "  set_tests_properties(\${_t} PROPERTIES LABELS \"\${_labels}\"\n"
       "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8\"\n"
       "    TIMEOUT ${KORVANE_TEST_TIMEOUT})\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_props})
endfunction()

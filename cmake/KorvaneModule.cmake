# One static library per source folder. Sources are picked up by folder so that adding a class
# never means editing a shared list.
function(korvane_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*/*.c)
  list(FILTER _src EXCLUDE REGEX "/fuzz/")
  if(_src)
    add_library(korvane_${name} STATIC ${_src})
    target_include_directories(korvane_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(korvane_${name} PUBLIC ${ARG_DEPS})
  else()
    # A subsystem whose issue has not landed yet: nothing to compile, but others may link it.
    add_library(korvane_${name} INTERFACE)
    target_include_directories(korvane_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(korvane_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable per test folder, registered with CTest test by test.
function(korvane_test_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${name} ${_src})
  target_link_libraries(test_${name} PRIVATE korvane_testsupport ${ARG_DEPS})
  # Tests start from the shipped template hive and resources beside the executables.
  add_dependencies(test_${name} korvane_runtime_files)
  gtest_discover_tests(test_${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
               TIMEOUT 600)
endfunction()

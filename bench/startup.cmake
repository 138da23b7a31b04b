# The reference program the start-up is measured against: a bare Qt window, built beside it.
add_executable(bench_startup_bare ${CMAKE_CURRENT_SOURCE_DIR}/startup/bare_window.cpp)
target_link_libraries(bench_startup_bare PRIVATE Qt6::Widgets)
add_dependencies(bench_startup bench_startup_bare)
target_compile_definitions(bench_startup PRIVATE
  BARE_WINDOW_PROGRAM="$<TARGET_FILE:bench_startup_bare>")

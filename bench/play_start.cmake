# The bench plays into the private sound server the tests start.
target_link_libraries(bench_play_start PRIVATE korvane_testsupport_common)

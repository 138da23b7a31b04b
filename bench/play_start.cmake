# The bench plays into the same private sound server the tests start; it takes that one file
# rather than the test support library, so it builds with the tests switched off too.
target_sources(bench_play_start PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SoundServer.cpp)
target_include_directories(bench_play_start PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(bench_play_start PRIVATE Qt6::Test)

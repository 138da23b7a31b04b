# TagLib is the reference the list loader is measured against; only the benchmark links it.
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
target_link_libraries(bench_list_load PRIVATE PkgConfig::TAGLIB)

# TagLib is the reference the ID3 reader is measured against; only the benchmark links it.
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
target_link_libraries(bench_id3_read PRIVATE PkgConfig::TAGLIB)

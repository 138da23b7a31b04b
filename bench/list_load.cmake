# TagLib is the reference the list loader is measured against; only the benchmark links it.
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
if(TARGET korvane_lists)
  target_link_libraries(bench_list_load PRIVATE korvane_lists PkgConfig::TAGLIB)
else()
  target_link_libraries(bench_list_load PRIVATE korvane_itemlists PkgConfig::TAGLIB)
endif()

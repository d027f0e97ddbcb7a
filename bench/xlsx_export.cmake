# The XLSX export benches. libxlsxwriter beside the export bench, when it is installed (scripts/setup
# installs it); without it the bench says so and skips the peer's line.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(MIRVOLA_XLSXWRITER QUIET IMPORTED_TARGET xlsxwriter)
endif()
if(TARGET bench_product_export AND MIRVOLA_XLSXWRITER_FOUND)
  target_sources(bench_product_export PRIVATE peer_libxlsxwriter.cpp)
  target_link_libraries(bench_product_export PRIVATE PkgConfig::MIRVOLA_XLSXWRITER)
  target_compile_definitions(bench_product_export PRIVATE MIRVOLA_HAVE_LIBXLSXWRITER)
endif()

# The export's memory bench runs the stand-in server as a process of its own.
if(TARGET bench_export_memory)
  add_dependencies(bench_export_memory mirvola-devserver)
  target_compile_definitions(bench_export_memory PRIVATE MIRVOLA_DEVSERVER_EXE="$<TARGET_FILE:mirvola-devserver>")
endif()

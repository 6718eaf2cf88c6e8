# One frame of record page 1 against a page that loads the whole file with SimpleIni every frame.
add_executable(record_bench ${CMAKE_CURRENT_LIST_DIR}/record_bench.cpp)
target_link_libraries(record_bench PRIVATE dravelle_app dravelle_headless benchmark::benchmark
  PkgConfig::SIMPLEINI)
# Debian builds SimpleIni on ICU for its character conversion.
target_compile_definitions(record_bench PRIVATE SI_CONVERT_ICU)
dravelle_warnings(record_bench)

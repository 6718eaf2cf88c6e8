# The whole app on the headless platform: every screen's frame and a whole training day.
add_executable(app_bench ${CMAKE_CURRENT_LIST_DIR}/app_bench.cpp)
target_link_libraries(app_bench PRIVATE dravelle_robustness_lib benchmark::benchmark)
dravelle_warnings(app_bench)

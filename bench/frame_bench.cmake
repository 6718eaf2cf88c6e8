# One frame of each screen drawn on the software renderer, and the floor to compare the window's
# start with: a bare SDL2 window that opens one font, draws one line and presents one frame.
if(TARGET dravelle_sdl)
  add_executable(frame_bench frame_bench.cpp)
  target_include_directories(frame_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(frame_bench PRIVATE dravelle_sdl dravelle_sim_lib benchmark::benchmark)
  dravelle_warnings(frame_bench)

  add_executable(frame_bench_floor ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
  target_link_libraries(frame_bench_floor PRIVATE PkgConfig::DRAVELLE_SDL)
  target_compile_definitions(frame_bench_floor PRIVATE
    DRAVELLE_FLOOR_FONT="${DRAVELLE_FONT_DIR}/DejaVuSans.ttf")
  dravelle_warnings(frame_bench_floor)
endif()

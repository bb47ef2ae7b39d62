vyrn_bench(Startup LIBS Threads::Threads)
target_compile_definitions(bench_Startup PRIVATE VYRN_GAME_EXE="$<TARGET_FILE:quorvane>"
  VYRN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
add_dependencies(bench_Startup quorvane)

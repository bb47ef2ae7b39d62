vyrn_bench(Startup LIBS Threads::Threads)
target_compile_definitions(bench_Startup PRIVATE VYRN_GAME_DIR="${PROJECT_BINARY_DIR}/game")
add_dependencies(bench_Startup quorvane sample_data)
target_compile_definitions(bench_Startup PRIVATE VYRN_GAME_EXE="$<TARGET_FILE:quorvane>")

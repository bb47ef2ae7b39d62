vyrn_bench(Game LIBS ${VYRN_GAME_LIBS})
target_compile_definitions(bench_Game PRIVATE VYRN_GAME_DIR="${PROJECT_BINARY_DIR}/game")
add_dependencies(bench_Game sample_data)

vyrn_bench(Surfaces LIBS vyrn_render)

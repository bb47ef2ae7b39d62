vyrn_bench(Images LIBS vyrn_render)

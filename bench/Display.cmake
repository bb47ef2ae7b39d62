vyrn_bench(Display LIBS vyrn_render)

vyrn_bench(Rasterizer LIBS vyrn_swraster)

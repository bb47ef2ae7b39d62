vyrn_bench(D3D LIBS vyrn_render)

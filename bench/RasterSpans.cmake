vyrn_bench(RasterSpans LIBS vyrn_swraster)

vyrn_bench(Layout LIBS vyrn_layout)

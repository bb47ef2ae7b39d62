/* A tiny shared library that the run-time library tests load from the test program's folder. */
int ProbeAdd(int a, int b) { return a + b; }

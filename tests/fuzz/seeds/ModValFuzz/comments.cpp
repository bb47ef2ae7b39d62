/* M(1)
 */ int a = M(1);
// Two uses share this line, so its number alone cannot tell them apart.
int b = M(2), c = M(3);
"M(4)" M(5)

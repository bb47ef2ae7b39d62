// Puts one live constant on each line: hexadecimal, negative fraction, text with an escaped quote,
// plain whole number.
int a = M(0x1F);
float b = M(-2.5f);
const char* c = M("text \" quoted");
int d = M(7); // M(8)

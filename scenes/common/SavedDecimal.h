#pragma once
// A decimal number a scene reads from its state element, fractions kept, clamped to low to high as it
// is read (a missing attribute reads as 0 clamped; a text that is no number, "nan", reads as low).
#include "files/XmlDocument.h"

float ReadStateDecimal(XmlElementRef element, const char* key, float low, float high);

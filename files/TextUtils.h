#pragma once
// Small text helpers of the file layer, the pack tools and the text tables: space normalising, word
// picking, line reading, wildcard matching, case-blind comparison and folder creation. No state.
#include <cstdint>
#include <cstdio>
#include <string>

// Longest text NormalizeSpaces keeps.
constexpr size_t kMaxNormalizedLength = 2047;

// Runs of blanks and tabs become one space, leading and trailing ones vanish, line feeds are dropped
// (without ending a run); other bytes, carriage returns included, stay. At most 2047 bytes are kept.
void NormalizeSpaces(std::string& text);

// Word n (from 0) of a normalised text: the text between the n-th and the next space. False, with out
// empty, when the text has fewer words.
bool GetWordAt(const std::string& text, std::string& out, uint16_t n);

// One line of an open file without its line end, at most 511 bytes (the rest of a longer line is
// skipped); the file is left just past the line feed. Nothing left to read gives an empty text.
void ReadTextLine(std::FILE* file, std::string& line);

// The game's own wildcard rule: '?' is any one character, '*' runs up to the next pattern character
// and never across a "\"; letter case counts; a text or pattern that ends first matches.
bool WildcardMatch(const char* pattern, const char* text);
bool WildcardMatch(const std::string& pattern, const std::string& text);

// Creates every folder of a file path ("\" or "/" separated); the last component is the file name
// and is not created. Existing folders and failures are ignored.
void CreateFolderPath(const std::string& path);

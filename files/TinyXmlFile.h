#pragma once
// TinyXML documents read through the file layer and written atomically. Data files are named relative
// to gBaseFolder, or by a full path that begins with it; a file the index does not know is read from
// disk, so tools can also read documents outside the data folder.
#include <cstddef>
#include <string>

class TiXmlDocument;

// Longest document we read into memory.
constexpr size_t kMaxXmlFileSize = 256u << 20;

// The data name ("\" separators) of a path inside gBaseFolder; the path itself when it is already
// relative; empty when it is a full path outside the data folder.
std::string DataNameOfPath(const std::string& path);

// The whole file. False, with a message in *error, when it is missing, unreadable or larger than
// maxSize bytes.
bool ReadDataFile(const std::string& path, std::string& bytes, size_t maxSize = kMaxXmlFileSize,
                  std::string* error = nullptr);

// Reads and parses the document. False, with a message naming the file (and the line of a parse
// error) in *error, when it cannot be read or is not well-formed XML.
bool LoadTinyXmlFile(TiXmlDocument& doc, const std::string& path, std::string* error = nullptr,
                     size_t maxSize = kMaxXmlFileSize);

// The text of a document as the game writes it: the prologue (declaration and processing
// instructions, as given, each on its own line) followed by the printed nodes of the document.
std::string PrintTinyXml(const TiXmlDocument& doc, const std::string& prologue = {});

// Writes the bytes to the path atomically (temporary file, then rename) and registers the file with
// the file layer when it lies in the data folder. False when it cannot be written.
bool SaveDataFile(const std::string& path, const std::string& bytes);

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
// error) in *error, when it cannot be read or is not well-formed XML. With keepWhitespace, texts keep
// their blanks as written (workbook cells); otherwise runs of blanks become one and ends are trimmed.
bool LoadTinyXmlFile(TiXmlDocument& doc, const std::string& path, std::string* error = nullptr,
                     size_t maxSize = kMaxXmlFileSize, bool keepWhitespace = false);

// Parses document bytes as LoadTinyXmlFile does: CR LF and lone CR become LF, the text ends at the
// first NUL byte, and a document that ends anywhere (inside a name, an attribute, a UTF-8 sequence)
// is refused without the parser reading past its end. `name` names the document in the message.
bool ParseTinyXml(TiXmlDocument& doc, const std::string& bytes, const std::string& name,
                  std::string* error = nullptr, bool keepWhitespace = false);

// The text of a document as the game writes it: the prologue (declaration and processing
// instructions, as given, each on its own line) followed by the printed nodes of the document.
std::string PrintTinyXml(const TiXmlDocument& doc, const std::string& prologue = {});

// Writes the bytes to the path atomically (temporary file, then rename) and registers the file with
// the file layer when it lies in the data folder. Folders on the way that do not exist are made; parts
// that exist in another case are taken as spelt on disk. False when it cannot be written.
bool SaveDataFile(const std::string& path, const std::string& bytes);

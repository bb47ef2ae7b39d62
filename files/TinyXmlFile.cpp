#include "files/TinyXmlFile.h"

#include "core/VyrnUtil.h"
#include "platform/FileSystem.h"
#include "files/GroupFile.h"

#include <tinyxml.h>

namespace {

std::string Slashed(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool IsFullPath(const std::string& path)
{
    if (!path.empty() && (path[0] == '/' || path[0] == '\\'))
        return true;
    return path.size() > 1 && path[1] == ':';
}

} // namespace

std::string DataNameOfPath(const std::string& path)
{
    if (!IsFullPath(path))
        return path;
    const std::string base = Slashed(gBaseFolder);
    const std::string full = Slashed(path);
    if (base.empty() || full.size() <= base.size() || full.compare(0, base.size(), base) != 0)
        return {};
    std::string name = path.substr(base.size());
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}

bool ReadDataFile(const std::string& path, std::string& bytes, size_t maxSize, std::string* error)
{
    bytes.clear();
    auto fail = [&](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    const std::string name = DataNameOfPath(path);
    if (!name.empty()) {
        if (GroupFile* file = GroupFileOpen(name)) {
            const uint32_t size = GroupFileSize(file);
            if (size > maxSize) {
                GroupFileClose(file);
                return fail(FormatString("%s is too large (%u bytes)", path.c_str(), size));
            }
            bytes.resize(size);
            const uint32_t got = GroupFileRead(file, bytes.data(), size);
            GroupFileClose(file);
            bytes.resize(got);
            return true;
        }
    }
    // Not a data file the index knows: the disk itself.
    const std::string diskPath = IsFullPath(path) ? path : GroupFileFullPath(path);
    uint64_t size = 0;
    if (!plat::GetFileSize(diskPath, size) || plat::DirectoryExists(diskPath))
        return fail(FormatString("cannot open %s", path.c_str()));
    if (size > maxSize)
        return fail(FormatString("%s is too large (%llu bytes)", path.c_str(), static_cast<unsigned long long>(size)));
    if (!plat::ReadWholeFile(diskPath, &bytes))
        return fail(FormatString("cannot read %s", path.c_str()));
    if (bytes.size() > maxSize) {
        bytes.clear();
        return fail(FormatString("%s is too large", path.c_str()));
    }
    return true;
}

bool ParseTinyXml(TiXmlDocument& doc, const std::string& bytes, const std::string& name, std::string* error,
                  bool keepWhitespace)
{
    doc.Clear();
    // TinyXML takes a UTF-8 lead byte's whole sequence without looking for the end of the text, and
    // goes on reading from behind it: room of NUL bytes after the end keeps it inside our buffer,
    // where it finds the end and reports the document as cut short.
    constexpr size_t kEndRoom = 8;
    // Line ends as TinyXML's own file loading leaves them: CR LF and lone CR become LF.
    std::string text;
    text.reserve(bytes.size() + kEndRoom);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (bytes[i] == '\0') {
            break;
        } else {
            text += bytes[i];
        }
    }
    text.append(kEndRoom, '\0');
    // TinyXML keeps this setting for every document; it is ours only for this parse.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(!keepWhitespace);
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    if (doc.Error()) {
        if (error)
            *error = FormatString("%s is not well-formed XML: %s (line %d, column %d)", name.c_str(),
                                  doc.ErrorDesc(), doc.ErrorRow(), doc.ErrorCol());
        doc.Clear();
        return false;
    }
    return true;
}

bool LoadTinyXmlFile(TiXmlDocument& doc, const std::string& path, std::string* error, size_t maxSize,
                     bool keepWhitespace)
{
    doc.Clear();
    std::string bytes;
    if (!ReadDataFile(path, bytes, maxSize, error))
        return false;
    return ParseTinyXml(doc, bytes, path, error, keepWhitespace);
}

std::string PrintTinyXml(const TiXmlDocument& doc, const std::string& prologue)
{
    TiXmlPrinter printer;
    printer.SetIndent(" ");
    printer.SetLineBreak("\n");
    doc.Accept(&printer);
    return prologue + printer.Str();
}

bool SaveDataFile(const std::string& path, const std::string& bytes)
{
    // Data names have any case: the parts that exist are taken as they are spelt on disk, and the
    // folders that do not exist yet (a new screen's) are made.
    const std::string diskPath = plat::ResolvePathCase(IsFullPath(path) ? path : GroupFileFullPath(path));
    const size_t slash = diskPath.rfind('/');
    if (slash != std::string::npos && slash > 0 && !plat::CreateDirectoryPath(diskPath.substr(0, slash)))
        return false;
    if (!plat::WriteFileAtomic(diskPath, bytes))
        return false;
    const std::string name = DataNameOfPath(path);
    if (!name.empty() && !gBaseFolder.empty())
        GroupFileRegister(name);
    return true;
}

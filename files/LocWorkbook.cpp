/*
 * Reads SpreadsheetML documents into rows and writes the table out as one, converting each cell
 * between the document's UTF-8 and the code page its column is kept in. ParseLocWorkbook walks
 * worksheets, rows and cells through SheetNames, which settles how the document spells its names,
 * and hands the rows back with their worksheet names without touching a table. In the other
 * direction BuildWorkbookText sorts the table's rows into one worksheet per group, and
 * WriteWorkbook saves the result. Both directions number the columns alike, so LocTextFromCell and
 * LocTextToCell must agree on the code page of each.
 */
#include "files/LocWorkbook.h"

#include "core/VyrnUtil.h"
#include "files/TinyXmlFile.h"

#include <tinyxml.h>

#include <map>
#include <set>

// The reader compares prefix bindings with this exact text and the writer declares it, so a
// changed letter would break both.
const char* const kSpreadsheetNamespace = "urn:schemas-microsoft-com:office:spreadsheet";

namespace {

// The search resumes behind the inserted text, so a replacement that contains the replaced
// character cannot loop forever.
void ReplaceAll(std::u16string& text, char16_t from, const std::u16string& to)
{
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, 1, to);
}

// SpreadsheetML names as a document spells them. Excel writes the elements unprefixed under the
// default namespace and the attributes with "ss:"; other writers prefix the elements too, under
// whatever prefix they bind to the namespace. Our own older workbooks used "ss:" without binding it.
class SheetNames {
public:
    explicit SheetNames(const TiXmlElement* root)
    {
        // Accepted without any binding, for the older workbooks. Further prefixes come only from
        // the root's own attributes; one bound on an inner element is not recognised.
        m_prefixes.insert("ss");
        for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next()) {
            const std::string name = a->Name();
            if (name.compare(0, 6, "xmlns:") == 0 && a->ValueStr() == kSpreadsheetNamespace)
                m_prefixes.insert(name.substr(6));
        }
    }

    bool Is(const TiXmlElement* element, const char* local) const { return Matches(element->ValueStr(), local); }

    const TiXmlElement* FirstChild(const TiXmlElement* parent, const char* local) const
    {
        for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
            if (Is(e, local))
                return e;
        return nullptr;
    }

    // Starts at the sibling after the given element and passes over elements of other names, so a
    // walk with FirstChild and Next sees only the wanted ones.
    const TiXmlElement* Next(const TiXmlElement* element, const char* local) const
    {
        for (const TiXmlElement* e = element->NextSiblingElement(); e; e = e->NextSiblingElement())
            if (Is(e, local))
                return e;
        return nullptr;
    }

    // Attributes always carry a prefix bound to the namespace.
    const char* Attribute(const TiXmlElement* element, const char* local) const
    {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            const std::string name = a->Name();
            const size_t colon = name.find(':');
            if (colon != std::string::npos && m_prefixes.count(name.substr(0, colon)) &&
                name.compare(colon + 1, std::string::npos, local) == 0)
                return a->Value();
        }
        return nullptr;
    }

private:
    // An element without a prefix matches on its name alone, whatever its default namespace. With
    // a prefix it matches only if that prefix is known: "Row" and "ss:Row" are both a Row, "x:Row"
    // only when the root binds x to the namespace.
    bool Matches(const std::string& name, const char* local) const
    {
        const size_t colon = name.find(':');
        if (colon == std::string::npos)
            return name == local;
        return m_prefixes.count(name.substr(0, colon)) && name.compare(colon + 1, std::string::npos, local) == 0;
    }

    std::set<std::string> m_prefixes;
};

// The text of a cell's data, rich-text runs (Font, B, I ...) joined.
void AppendText(const TiXmlNode* node, std::string& out)
{
    // Goes in document order and descends into each element, so "Press <B>OK</B> now" gives "Press
    // OK now". Comments are neither text nor element and add nothing.
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlText* text = child->ToText())
            out += text->ValueStr();
        else if (child->ToElement())
            AppendText(child, out);
    }
}

// XML 1.0 has no place for these, not even as character references.
std::string WithoutControlCharacters(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Compared unsigned: where char is signed, the bytes of multi-byte UTF-8 characters are
        // negative and would be dropped as control characters.
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x20 || b == '\t' || b == '\n' || b == '\r')
            out += c;
    }
    return out;
}

// The parent takes ownership of the new element, so the returned pointer is valid only as long as
// the document and must not be deleted.
TiXmlElement* AddElement(TiXmlNode* parent, const char* name)
{
    return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

void AddStringCell(TiXmlElement* row, const std::string& utf8, const char* style, const std::string& href)
{
    TiXmlElement* cell = AddElement(row, "Cell");
    if (style)
        cell->SetAttribute("ss:StyleID", style);
    if (!href.empty())
        cell->SetAttribute("ss:HRef", href);
    // Added even for an empty text. Cells are written without an index, so leaving one out would
    // shift the later texts of the row a column to the left.
    TiXmlElement* data = AddElement(cell, "Data");
    data->SetAttribute("ss:Type", "String");
    const std::string text = WithoutControlCharacters(utf8);
    if (!text.empty())
        data->LinkEndChild(new TiXmlText(text));
}

} // namespace

// Columns count the source as 0, hence the + 1 on the language numbers: RUSSIAN, language 1, is
// column 2 and KOREAN, language 5, is column 6. The source column returns before the ellipsis step
// because lookups compare that text with their key.
std::string LocTextFromCell(const std::string& utf8, int column)
{
    if (column == 0)
        return WideToLang(Utf8ToWide(utf8), 0);
    if (column == kLocUtf8Language + 1) {
        std::u16string wide = Utf8ToWide(utf8);
        ReplaceAll(wide, u'\u2026', u"...");
        return WideToUtf8(wide);
    }
    std::string text = WideToLang(Utf8ToWide(utf8), column == kLocCyrillicLanguage + 1 ? 1 : 0);
    // Byte 0x85 is the ellipsis in both code page 1251 and 1252, so one search serves either. It
    // must not run on the UTF-8 column, where 0x85 can be part of another character.
    for (size_t at = text.find('\x85'); at != std::string::npos; at = text.find('\x85', at + 3))
        text.replace(at, 1, "...");
    return text;
}

std::string LocTextToCell(const std::string& text, int index)
{
    // Kept as UTF-8 already; passing it through the conversion keeps a broken sequence from
    // breaking the document.
    if (index == kLocUtf8Language + 1)
        return WideToUtf8(Utf8ToWide(text));
    return WideToUtf8(LangToWide(text, index == kLocCyrillicLanguage + 1 ? 1 : 0));
}

bool ParseLocWorkbook(const std::string& path, std::vector<LocWorkbookRow>& rows, std::string& error)
{
    rows.clear();
    error.clear();
    TiXmlDocument doc;
    // A cell's blanks are part of its text ("Score: ").
    if (!LoadTinyXmlFile(doc, path, &error, kMaxLocWorkbookSize, true)) {
        error = "Workbook not read: " + error;
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    // The null test has to come first, since the SheetNames constructor reads the root's
    // attributes.
    if (!root || !SheetNames(root).Is(root, "Workbook")) {
        error = "Workbook not read: " + path + " holds no Workbook element";
        return false;
    }
    const SheetNames names(root);
    for (const TiXmlElement* sheet = names.FirstChild(root, "Worksheet"); sheet;
         sheet = names.Next(sheet, "Worksheet")) {
        const char* sheetName = names.Attribute(sheet, "Name");
        // Names are bytes of code page 1252 in the table, as the writer expects them.
        const std::string name = LowerAscii(LocTextFromCell(sheetName ? sheetName : "", 0));
        const TiXmlElement* table = names.FirstChild(sheet, "Table");
        if (!table) {
            error = FormatString("Workbook %s: worksheet \"%s\" has no Table; the worksheets after it are not read",
                                 path.c_str(), name.c_str());
            // The rows of the earlier worksheets stay in the list although the result is false,
            // unlike the failure on a bad cell index, which empties it.
            return false;
        }
        int rowNumber = 0;
        for (const TiXmlElement* rowElement = names.FirstChild(table, "Row"); rowElement;
             rowElement = names.Next(rowElement, "Row")) {
            ++rowNumber;
            LocRow row;
            bool anyText = false;
            int column = 0;
            for (const TiXmlElement* cell = names.FirstChild(rowElement, "Cell"); cell && column < kLocRowTexts;
                 cell = names.Next(cell, "Cell")) {
                // Spreadsheet programs leave empty cells out and number the next one (from 1).
                if (const char* index = names.Attribute(cell, "Index")) {
                    int number = 0;
                    // With two cells read, column is 2: index 5 moves on to column 4, leaving
                    // columns 2 and 3 empty, while index 2 would overwrite the cell before it and
                    // is refused.
                    if (!StringToInt(index, number) || number <= column) {
                        rows.clear();
                        error = FormatString("Workbook not read: %s, worksheet \"%s\", row %d: cell index \"%s\" "
                                             "is not a column after the cell before it",
                                             path.c_str(), name.c_str(), rowNumber, index);
                        return false;
                    }
                    // Cells beyond the last text are ignored, but the row keeps what was read
                    // before them.
                    if (number > kLocRowTexts)
                        break;
                    column = number - 1;
                }
                if (const TiXmlElement* data = names.FirstChild(cell, "Data")) {
                    std::string text;
                    AppendText(data, text);
                    row.texts[static_cast<size_t>(column)] = LocTextFromCell(text, column);
                    anyText = true;
                }
                ++column;
            }
            // Drops the header row, known by its source column title, and rows without a source
            // text, which is what lookups search by.
            if (!anyText || row.Source().empty() || row.Source() == kLocSourceColumn)
                continue;
            rows.push_back({name, std::move(row)});
        }
    }
    return true;
}

std::string LocTable::BuildWorkbookText() const
{
    TiXmlDocument doc;
    TiXmlElement* book = AddElement(&doc, "Workbook");
    book->SetAttribute("xmlns", kSpreadsheetNamespace);
    // The cells' "ss:" attributes need their prefix bound, or spreadsheet programs refuse the file.
    book->SetAttribute("xmlns:ss", kSpreadsheetNamespace);

    TiXmlElement* styles = AddElement(book, "Styles");
    TiXmlElement* wrap = AddElement(styles, "Style");
    wrap->SetAttribute("ss:ID", "s62");
    TiXmlElement* alignment = AddElement(wrap, "Alignment");
    alignment->SetAttribute("ss:Vertical", "Bottom");
    alignment->SetAttribute("ss:WrapText", "1");
    TiXmlElement* bold = AddElement(styles, "Style");
    bold->SetAttribute("ss:ID", "s63");
    AddElement(bold, "Font")->SetAttribute("ss:Bold", "1");

    // Pointers into m_rows suffice, as the table does not change here. The map orders worksheets
    // by group, and within each one the rows keep table order, so equal tables give equal
    // documents.
    std::map<std::string, std::vector<const LocRow*>> groups;
    for (const auto& [source, row] : m_rows)
        groups[row.Group()].push_back(&row);
    // A workbook needs a worksheet to open at all.
    if (groups.empty())
        groups[""];

    for (const auto& [group, rows] : groups) {
        // Only reported; the worksheet is still written under its full name.
        if (group.size() > 31)
            DebugPrint("Workbook: the worksheet name \"%s\" is longer than spreadsheet programs allow\n", group.c_str());
        TiXmlElement* sheet = AddElement(book, "Worksheet");
        sheet->SetAttribute("ss:Name", group.empty() ? std::string("Common") : LocTextToCell(group, kLocGroupText));
        TiXmlElement* table = AddElement(sheet, "Table");
        TiXmlElement* column = AddElement(table, "Column");
        column->SetAttribute("ss:Width", "300");
        column->SetAttribute("ss:StyleID", "s62");

        TiXmlElement* header = AddElement(table, "Row");
        AddStringCell(header, kLocSourceColumn, "s63", {});
        for (const char* language : kLocLanguageColumns)
            AddStringCell(header, language, "s63", {});

        for (const LocRow* row : rows) {
            TiXmlElement* line = AddElement(table, "Row");
            // Writes all 19 texts, five more than the header has titles, so the reserved texts,
            // group and picture are in the document too. The picture also becomes the link of the
            // source cell.
            for (int i = 0; i < kLocRowTexts; ++i) {
                const std::string href = i == 0 && !row->Picture().empty() ? LocTextToCell(row->Picture(), kLocPictureText)
                                                                           : std::string();
                AddStringCell(line, LocTextToCell(row->texts[static_cast<size_t>(i)], i), nullptr, href);
            }
        }
    }
    return PrintTinyXml(doc, "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n");
}

bool LocTable::WriteWorkbook(const std::string& path)
{
    m_strError.clear();
    // The whole document is built in memory before the file layer is asked to write anything.
    if (!SaveDataFile(path, BuildWorkbookText()))
        return Fail("Workbook not written: cannot write " + path);
    return true;
}

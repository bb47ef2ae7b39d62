#pragma once
// The descriptor language the image fonts are written in: commands of a name and arguments (words,
// numbers, quoted texts, defined names, parenthesised lists), ended by ';'. DescParser reads a file
// through the file layer, cuts it into commands and each command into a tree of values, and hands
// every command to HandleCommand of the derived class. It also turns arguments into strings, lists
// and numbers for the derived class, and reports the first failure through Error.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct GroupFile;

namespace Vyrn {

// One value of a command: a token or a list of values.
class DataElement {
public:
    explicit DataElement(bool isList) : m_bIsList(isList) {}
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
    virtual ~DataElement();
    // A full copy, with everything below it; the caller owns it.
    virtual DataElement* Duplicate() const = 0;

    bool m_bIsList;
};

// One token as written, quotes included.
class SingleDataElement : public DataElement {
public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::string value) : DataElement(false), m_strValue(std::move(value)) {}
    SingleDataElement(const SingleDataElement&) = default;
    SingleDataElement& operator=(const SingleDataElement&) = default;
    DataElement* Duplicate() const override;

    std::string m_strValue;
};

// An ordered list of values it owns.
class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    // Drops the own values, then takes copies of the other's.
    ListDataElement& operator=(const ListDataElement& other);
    DataElement* Duplicate() const override;

    size_t Size() const { return m_elements.size(); }
    DataElement* At(size_t index) const { return m_elements[index].get(); }
    void Add(DataElement* element) { m_elements.emplace_back(element); }

    std::vector<std::unique_ptr<DataElement>> m_elements;
};

class DescParser {
public:
    DescParser();
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;

    // Stores the text as the last error and returns false. Every failure of the parser and of the
    // resolving operations comes through here.
    virtual bool Error(const std::string& text);
    // The value defined under the name (compared upper-cased), or null.
    virtual DataElement* Dereference(const std::string& name);
    // Runs one command: the raw tokens, the command name first. False stops the loading.
    virtual bool HandleCommand(ListDataElement* command) = 0;
    virtual ~DescParser();

    // Reads and runs the whole file. True when it opened and every command succeeded; a file that
    // cannot be opened gives false without a message. An absolute path must lie in the base folder.
    bool LoadDescriptor(const std::string& fileName);
    // Tokenizes one command and hands it to HandleCommand; an empty command does nothing.
    bool ExecuteCommandText(const std::string& text);
    // Cuts text into tokens and nested lists appended to `list`. `insideList` reads a nested list up
    // to its ")"; `position` (shared with nested calls) starts at 0 when null.
    bool Tokenize(const std::string& text, ListDataElement* list, bool insideList, int32_t* position = nullptr);

    // True for tokens that stand for themselves: starting with a digit, '-', '+' or a quote.
    static bool IsLiteralToken(const std::string& token);
    // A quoted token without its quotes, a doubled quote standing for one; others unchanged.
    static std::string StripQuotes(const std::string& token);
    // Copies the list with quoted tokens unquoted and names replaced by their defined values.
    bool ResolveList(const ListDataElement* source, ListDataElement* dest);
    // A token (or the single value it names) without quotes; a list, or a name of a list, gives "".
    std::string ResolveToString(const DataElement* element);
    bool ResolveToStrings(const DataElement* element, std::vector<std::string>& out);
    bool ResolveToInts(const DataElement* element, std::vector<int32_t>& out);
    bool ResolveToDoubles(const DataElement* element, std::vector<double>& out);
    // A list resolved, or a copy of the list a token names.
    bool ResolveToList(const DataElement* element, ListDataElement* out);
    // A value as text: a token as written, a list as "(a, b, ...)".
    static std::string ElementToText(const DataElement* element);

    // Stores a value under the upper-cased name, deleting an earlier one.
    void SetDefine(const std::string& name, DataElement* value);
    // SetDefine for values a descriptor made: refused through Error (and deleted) when all defines
    // together would hold more than kMaxDefinedValues values.
    bool StoreDefine(const std::string& name, DataElement* value);

    // What one resolved value and all defines of a descriptor may hold: lists nested no deeper than
    // kMaxListDepth, at most kMaxDefineValues tokens and lists in one value and kMaxDefinedValues in
    // all. Real fonts stay far below; defines that double each other would otherwise grow without end.
    static constexpr int32_t kMaxListDepth = 64;
    static constexpr size_t kMaxDefineValues = size_t{1} << 16;
    static constexpr size_t kMaxDefinedValues = size_t{1} << 18;

    int32_t m_iCommandEndFlags;
    std::string m_strError;
    // Line of the first character of the command being read; 0 outside LoadDescriptor.
    int32_t m_iCommandLine;
    std::string m_strCommand;
    std::map<std::string, std::unique_ptr<DataElement>> m_Defines;

private:
    bool ReadCommands(GroupFile* file);
    // ResolveList into a list at nesting `depth`, adding the values made to `made`.
    bool ResolveListInto(const ListDataElement* source, ListDataElement* dest, int32_t depth, size_t& made);

    // Values held by all defines together.
    size_t m_iDefinedValues = 0;

    // Lists open in the command being tokenized.
    int32_t m_iListDepth = 0;
};

// The data name a descriptor path opens as: an absolute path only when it lies in the base folder
// (letter case and separators aside), cut to the part after it; false otherwise.
bool DescriptorDataName(const std::string& path, std::string& name);

} // namespace Vyrn

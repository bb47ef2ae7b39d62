/*
 * Turns descriptor text into commands and their arguments into values. LoadDescriptor opens the
 * file and hands it to ReadCommands, which gathers characters up to an unquoted semicolon;
 * ExecuteCommandText then has Tokenize build a tree of tokens and lists and passes that tree to
 * HandleCommand. The Resolve methods turn such arguments into strings, numbers or lists by looking
 * names up in the shared table of defines. Failure travels up as false, and not every failure sets
 * the error text. Limits on nesting and on the number of values bound what a descriptor can make
 * the parser build.
 */
#include "render/DescParser.h"

#include "core/VyrnUtil.h"
#include "files/GroupFile.h"

#include <algorithm>

namespace Vyrn {

namespace {

// Values in an element (itself included) and how deeply its lists nest (0 for a token).
void Measure(const DataElement* element, size_t& count, int32_t& depth)
{
    // The list (a, (b, c)) measures 5 values, two lists and three tokens, at depth 2.
    count = 1;
    depth = 0;
    if (!element->m_bIsList)
        return;
    for (const auto& item : static_cast<const ListDataElement*>(element)->m_elements) {
        size_t itemCount = 0;
        int32_t itemDepth = 0;
        Measure(item.get(), itemCount, itemDepth);
        count += itemCount;
        depth = std::max(depth, itemDepth);
    }
    depth += 1;
}

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// Upper-cases ASCII letters and makes both slashes equal, for comparison alone; other bytes stay
// as they are.
char FoldForPath(char c)
{
    if (c == '/')
        return '\\';
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    return c;
}

} // namespace

DataElement::~DataElement() = default;

DataElement* SingleDataElement::Duplicate() const { return new SingleDataElement(*this); }

// A deep copy: the elements are held by unique_ptr, so each one is cloned through its virtual
// Duplicate.
ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true)
{
    m_elements.reserve(other.m_elements.size());
    for (const auto& element : other.m_elements)
        m_elements.emplace_back(element->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other)
{
    if (this == &other)
        return *this;
    // The copies are finished before the old elements go, so other may be a list nested inside
    // this one, and an exception while copying leaves this list unchanged.
    std::vector<std::unique_ptr<DataElement>> copies;
    copies.reserve(other.m_elements.size());
    for (const auto& element : other.m_elements)
        copies.emplace_back(element->Duplicate());
    m_elements = std::move(copies);
    return *this;
}

DataElement* ListDataElement::Duplicate() const { return new ListDataElement(*this); }

bool DescriptorDataName(const std::string& path, std::string& name)
{
    const bool absolute = path.find(":\\") != std::string::npos || path.find(":/") != std::string::npos ||
                          (!path.empty() && path[0] == '/');
    if (!absolute) {
        name = path;
        return true;
    }
    // Only a path inside the data folder can be opened through the file layer; cutting blindly by
    // the folder's length would open some unrelated file.
    const std::string& base = gBaseFolder;
    if (base.empty() || path.size() < base.size())
        return false;
    for (size_t i = 0; i < base.size(); ++i) {
        if (FoldForPath(path[i]) != FoldForPath(base[i]))
            return false;
    }
    name = path.substr(base.size());
    return true;
}

DescParser::DescParser() : m_iCommandEndFlags(1), m_iCommandLine(0) {}

DescParser::~DescParser() = default;

// Returns false so that a failing method can set its text and leave in one statement; a later
// error replaces an earlier one.
bool DescParser::Error(const std::string& text)
{
    m_strError = text;
    return false;
}

// The returned element still belongs to the table and dies when its name is defined again, so
// callers copy what they want to keep. A name stored with a null value looks the same as an
// unknown one.
DataElement* DescParser::Dereference(const std::string& name)
{
    const auto it = m_Defines.find(ToUpper(name));
    return it == m_Defines.end() ? nullptr : it->second.get();
}

// Takes ownership of value, which must be a separate element and not the one already stored under
// this name. The total limit is not checked here; StoreDefine does that first.
void DescParser::SetDefine(const std::string& name, DataElement* value)
{
    std::unique_ptr<DataElement>& slot = m_Defines[ToUpper(name)];
    size_t count = 0;
    int32_t depth = 0;
    if (slot) {
        Measure(slot.get(), count, depth);
        // The total is unsigned, so the subtraction is capped to keep it from wrapping below zero.
        m_iDefinedValues -= std::min(count, m_iDefinedValues);
    }
    if (value) {
        Measure(value, count, depth);
        m_iDefinedValues += count;
    }
    slot.reset(value);
}

// Owns value from the start, so a refused define is freed here as well. Value must not be null.
bool DescParser::StoreDefine(const std::string& name, DataElement* value)
{
    std::unique_ptr<DataElement> owned(value);
    size_t count = 0;
    int32_t depth = 0;
    Measure(value, count, depth);
    size_t replaced = 0;
    if (const DataElement* old = Dereference(name))
        Measure(old, replaced, depth);
    // The define being replaced no longer counts: with 100 values stored, replacing one of 30 by
    // one of 50 is tested as 120, not 150.
    if (m_iDefinedValues - std::min(replaced, m_iDefinedValues) + count > kMaxDefinedValues)
        return Error("Defines Too Large");
    SetDefine(name, owned.release());
    return true;
}

bool DescParser::LoadDescriptor(const std::string& fileName)
{
    m_iCommandLine = 0;
    m_strError.clear();

    std::string dataName;
    if (!DescriptorDataName(fileName, dataName))
        return false;
    GroupFile* file = GroupFileOpen(dataName);
    if (!file)
        return false;
    GroupFileLoad(file);

    const bool ok = ReadCommands(file);

    // A failed command leaves its text in the buffer; without clearing it, the next file's first
    // command would be appended to it.
    m_strCommand.clear();
    m_iCommandLine = 0;
    GroupFileClose(file);
    return ok;
}

// Each pass of the outer loop gathers one command and runs it before reading on, so a define made
// by one command is there for the next. The line count runs on across commands, while the quote
// and comment states start afresh.
bool DescParser::ReadCommands(GroupFile* file)
{
    int32_t line = 0;
    while (!GroupFileAtEnd(file)) {
        bool inSingle = false;
        bool inDouble = false;
        bool escape = false;
        bool lineStart = true;
        bool comment = false;

        auto append = [&](char c) {
            // The first stored character fixes the line reported for the command; line counts
            // newlines from zero, hence the + 1.
            if (m_strCommand.empty())
                m_iCommandLine = line + 1;
            m_strCommand.push_back(c);
        };

        char c = 0;
        while (GroupFileRead(file, &c, 1) == 1) {
            if (c == '\r')
                continue;
            if (c == '\n')
                ++line;
            // Starts true for a new command too, so in "A 1; # note" the # opens a comment
            // although it is not first on its line. Quotes are not consulted here: a quoted string
            // running over lines loses the indentation of its later lines.
            if (lineStart) {
                if (c == ' ' || c == '\t' || c == '\n')
                    continue;
                lineStart = false;
                if (c == '#') {
                    comment = true;
                    continue;
                }
            }
            // A comment's newline is dropped with it, but an ordinary one goes on to be stored.
            // Tokenize treats it as a separator, which lets a command span several lines.
            if (c == '\n') {
                lineStart = true;
                if (comment) {
                    comment = false;
                    continue;
                }
            } else if (comment) {
                continue;
            }

            // Both characters are kept because Tokenize does the real unescaping; this pass just
            // has to stop an escaped quote from ending the string.
            if (escape) {
                append('\\');
                append(c);
                escape = false;
                continue;
            }
            const bool inQuotes = inSingle || inDouble;
            if (c == '\\' && inQuotes) {
                escape = true;
                continue;
            }
            if (c == '\'' && !inDouble) {
                inSingle = !inSingle;
            } else if (c == '"' && !inSingle) {
                // With bit 1 of the flags clear, semicolons are plain text and the command runs to
                // the end of the file.
                inDouble = !inDouble;
            } else if (c == ';' && !inQuotes && (m_iCommandEndFlags & 1)) {
                break;
            }
            append(c);
        }

        // Also reached at the end of the file, so the last command needs no semicolon. An empty
        // command, as between two semicolons, is skipped.
        if (!m_strCommand.empty()) {
            if (!ExecuteCommandText(m_strCommand))
                return false;
            m_strCommand.clear();
        }
    }
    return true;
}

bool DescParser::ExecuteCommandText(const std::string& text)
{
    // The tree lives on the stack, so a handler must duplicate whatever it keeps beyond the call.
    ListDataElement command;
    if (!Tokenize(text, &command, false, nullptr))
        return false;
    if (command.Size() == 0)
        return true;
    if (command.At(0)->m_bIsList)
        return Error("Missing Command");
    return HandleCommand(&command);
}

// Recursive over lists: a nested call shares the position, starts just after the opening
// parenthesis and returns just after the closing one, where the caller carries on. On failure list
// may be partly filled.
bool DescParser::Tokenize(const std::string& text, ListDataElement* list, bool insideList, int32_t* position)
{
    int32_t start = 0;
    int32_t& pos = position ? *position : start;
    bool inSingle = false;
    bool inDouble = false;
    bool escape = false;
    SingleDataElement* current = nullptr;

    // The token is added to the list as soon as it starts, so the list owns it and current merely
    // points at it while it grows.
    auto append = [&](char c) {
        if (!current) {
            current = new SingleDataElement();
            list->Add(current);
        }
        current->m_strValue.push_back(c);
    };

    while (pos >= 0 && static_cast<size_t>(pos) < text.size()) {
        const char c = text[static_cast<size_t>(pos++)];
        // An escaped character loses its backslash and its special meaning, so an escaped
        // parenthesis or space becomes part of the token.
        if (escape) {
            append(c);
            escape = false;
            continue;
        }
        if (c == '\\') {
            escape = true;
            continue;
        }
        // The quotes stay in the token, since resolving later tells a quoted literal from a
        // define's name by them.
        if (c == '\'' && !inDouble) {
            inSingle = !inSingle;
            append(c);
            continue;
        }
        if (c == '"' && !inSingle) {
            inDouble = !inDouble;
            append(c);
            continue;
        }
        if (inSingle || inDouble) {
            append(c);
            continue;
        }
        if (c == ')') {
            if (insideList)
                return true;
            return Error("Unexpected List End");
        }
        if (c == '(') {
            // A list must be set off from the token before it: a (1) is accepted, a(1) is not.
            if (current)
                return Error("Unexpected List Start");
            if (m_iListDepth >= kMaxListDepth)
                return Error("List Nested Too Deeply");
            auto nested = std::make_unique<ListDataElement>();
            ++m_iListDepth;
            const bool ok = Tokenize(text, nested.get(), true, &pos);
            // Undone before the result is tested, so a failed list does not leave the depth raised
            // for later commands.
            --m_iListDepth;
            if (!ok)
                return false;
            list->Add(nested.release());
            continue;
        }
        // Separators just end the token, so a run of them makes no empty elements: "a,,b" gives
        // two.
        if (c == ' ' || c == '\t' || c == '\n' || c == ',') {
            current = nullptr;
            continue;
        }
        append(c);
    }

    if (inSingle)
        return Error("Unterminated Single Quotes");
    if (inDouble)
        return Error("Unterminated Double Quotes");
    if (insideList)
        return Error("Unterminated List");
    return true;
}

// Judged by the first character alone: 12abc and -x count as literals, while .5 is looked up as a
// define.
bool DescParser::IsLiteralToken(const std::string& token)
{
    if (token.empty())
        return false;
    const char c = token[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || IsQuote(c);
}

std::string DescParser::StripQuotes(const std::string& token)
{
    if (token.empty() || !IsQuote(token[0]))
        return token;
    const char q = token[0];
    std::string out;
    out.reserve(token.size());
    for (size_t i = 0; i < token.size(); ++i) {
        // Drops quotes of the opening kind unless the character before is the same quote, so
        // "a""b" becomes a"b. The other kind of quote is kept.
        if (token[i] == q && (i == 0 || token[i - 1] != q))
            continue;
        out.push_back(token[i]);
    }
    return out;
}

bool DescParser::ResolveList(const ListDataElement* source, ListDataElement* dest)
{
    // The outer list is itself one value at depth 1, matching how Measure counts.
    size_t made = 1;
    return ResolveListInto(source, dest, 1, made);
}

// Replaces names by copies of their defines, one level deep: names inside a define's value are not
// looked up again. Source and dest must be different lists, as dest is emptied first.
bool DescParser::ResolveListInto(const ListDataElement* source, ListDataElement* dest, int32_t depth, size_t& made)
{
    dest->m_elements.clear();
    for (const auto& element : source->m_elements) {
        size_t count = 1;
        int32_t valueDepth = 0;
        const DataElement* value = nullptr;
        if (!element->m_bIsList) {
            const std::string& token = static_cast<const SingleDataElement*>(element.get())->m_strValue;
            if (!IsLiteralToken(token)) {
                value = Dereference(token);
                if (!value)
                    return Error("Unable to Dereference \"" + token + "\"");
                Measure(value, count, valueDepth);
            }
        } else {
            valueDepth = 1;
        }
        if (depth + valueDepth > kMaxListDepth)
            return Error("Define Nested Too Deeply");
        // Counted before copying, because defines built from several uses of earlier ones can
        // multiply in size. With X = (2, 3), the list (1, X) runs 1, 2, 5. A written nested list
        // adds 1 here and its items in the recursion.
        made += count;
        if (made > kMaxDefineValues)
            return Error("Define Too Large");

        if (element->m_bIsList) {
            auto nested = std::make_unique<ListDataElement>();
            if (!ResolveListInto(static_cast<const ListDataElement*>(element.get()), nested.get(), depth + 1, made))
                return false;
            dest->Add(nested.release());
        } else if (value) {
            dest->Add(value->Duplicate());
        } else {
            const std::string& token = static_cast<const SingleDataElement*>(element.get())->m_strValue;
            // An empty token is not a literal and has gone to the lookup above, so token[0] exists
            // here.
            dest->Add(new SingleDataElement(IsQuote(token[0]) ? StripQuotes(token) : token));
        }
    }
    return true;
}

// Unlike ResolveList, an unknown name is no error but stands for its own text. A list, written or
// defined, gives an empty string.
std::string DescParser::ResolveToString(const DataElement* element)
{
    if (element->m_bIsList)
        return std::string();
    const std::string& token = static_cast<const SingleDataElement*>(element)->m_strValue;
    if (const DataElement* value = Dereference(token)) {
        if (value->m_bIsList)
            return std::string();
        return StripQuotes(static_cast<const SingleDataElement*>(value)->m_strValue);
    }
    return StripQuotes(token);
}

// Accepts a written list or the name of a define holding one. Items of a written list come out
// resolved and unquoted; those of a define are taken as stored.
bool DescParser::ResolveToStrings(const DataElement* element, std::vector<std::string>& out)
{
    out.clear();
    ListDataElement resolved;
    const ListDataElement* items = nullptr;
    if (element->m_bIsList) {
        if (!ResolveList(static_cast<const ListDataElement*>(element), &resolved))
            return false;
        items = &resolved;
    } else {
        const std::string& token = static_cast<const SingleDataElement*>(element)->m_strValue;
        const DataElement* value = Dereference(token);
        if (!value)
            return Error("Unable to Dereference \"" + token + "\"");
        if (!value->m_bIsList)
            return false;
        items = static_cast<const ListDataElement*>(value);
    }
    for (const auto& item : items->m_elements) {
        // Only flat lists fit; a nested one empties out and fails without an error text.
        if (item->m_bIsList) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<const SingleDataElement*>(item.get())->m_strValue);
    }
    return true;
}

// If an item does not convert, out keeps the numbers before it, so callers must go by the result.
bool DescParser::ResolveToInts(const DataElement* element, std::vector<int32_t>& out)
{
    out.clear();
    std::vector<std::string> strings;
    if (!ResolveToStrings(element, strings))
        return false;
    for (const std::string& text : strings) {
        int value = 0;
        if (!StringToInt(text, value))
            return false;
        out.push_back(value);
    }
    return true;
}

// Works as ResolveToInts does, including the partial output on failure.
bool DescParser::ResolveToDoubles(const DataElement* element, std::vector<double>& out)
{
    out.clear();
    std::vector<std::string> strings;
    if (!ResolveToStrings(element, strings))
        return false;
    for (const std::string& text : strings) {
        double value = 0;
        if (!StringToDouble(text, value))
            return false;
        out.push_back(value);
    }
    return true;
}

// Out receives a deep copy, so redefining the name later does not change it. A name that is
// unknown or holds a single value fails without an error text.
bool DescParser::ResolveToList(const DataElement* element, ListDataElement* out)
{
    if (element->m_bIsList)
        return ResolveList(static_cast<const ListDataElement*>(element), out);
    const DataElement* value = Dereference(static_cast<const SingleDataElement*>(element)->m_strValue);
    if (!value || !value->m_bIsList)
        return false;
    *out = *static_cast<const ListDataElement*>(value);
    return true;
}

// Writes tokens as they are held, quotes included, and recurses into lists: a token a beside a
// list of 1 and 2 gives (a, (1, 2)), and an empty list gives ().
std::string DescParser::ElementToText(const DataElement* element)
{
    if (!element->m_bIsList)
        return static_cast<const SingleDataElement*>(element)->m_strValue;
    std::string text = "(";
    const auto& items = static_cast<const ListDataElement*>(element)->m_elements;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += ElementToText(items[i].get());
    }
    text += ")";
    return text;
}

} // namespace Vyrn

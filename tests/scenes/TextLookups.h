#pragma once
// Every text the game asks the workbook for while a test plays, however the key reached the lookup (a
// literal, a scene's table of names, a name built at run time), and those that only the key itself
// answered: the player then reads the key in every language.
#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/LocTable.h"

namespace gametest {

class TextLookups {
public:
    using Asked = std::pair<std::string, std::string>; // group, key

    TextLookups()
    {
        std::lock_guard<std::mutex> lock(Lock());
        Unanswered().clear();
        Answered().clear();
        Shown().clear();
        SetLocLookupHook(&Hear);
    }
    ~TextLookups() { SetLocLookupHook(nullptr); }
    TextLookups(const TextLookups&) = delete;
    TextLookups& operator=(const TextLookups&) = delete;

    // The (group, key) pairs no row of the group answered.
    std::set<Asked> Missing() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Unanswered();
    }
    size_t AnsweredCount() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Answered().size();
    }
    // One line per missing text, to read in a failure.
    std::string MissingText() const
    {
        std::string text;
        for (const Asked& asked : Missing())
            text += "  group \"" + asked.first + "\": \"" + asked.second + "\"\n";
        return text;
    }

private:
    static void Hear(const std::string& group, const std::string& key, const LocRow* row)
    {
        std::lock_guard<std::mutex> lock(Lock());
        if (row) {
            Answered().insert({group, key});
            Shown().insert(row->texts[0]);
            Shown().insert(row->texts[1]);
        } else if (!(group.empty() && IsAWording(WithoutCount(key)))) {
            Unanswered().insert({group, key});
        }
    }
    // A text label given a text looks it up again among the common texts: a text the workbook already
    // gave (in this play, or to the profile the play loaded), alone or as an object list's line with
    // its count ("Ship(2/4)"), is no text of its own.
    static bool IsAWording(const std::string& text)
    {
        if (Shown().count(text))
            return true;
        const std::vector<const LocRow*> rows = gLocTable.Rows();
        return std::any_of(rows.begin(), rows.end(), [&](const LocRow* row) { return row->texts[1] == text; });
    }
    static std::string WithoutCount(const std::string& key)
    {
        const size_t open = key.rfind('(');
        const size_t slash = key.find('/', open == std::string::npos ? 0 : open);
        if (open == std::string::npos || slash == std::string::npos || key.back() != ')')
            return key;
        const auto digits = [&](size_t from, size_t to) {
            return to > from && std::all_of(key.begin() + static_cast<long>(from), key.begin() + static_cast<long>(to),
                                            [](char c) { return c >= '0' && c <= '9'; });
        };
        return digits(open + 1, slash) && digits(slash + 1, key.size() - 1) ? key.substr(0, open) : key;
    }
    static std::set<std::string>& Shown()
    {
        static std::set<std::string> texts;
        return texts;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::set<Asked>& Unanswered()
    {
        static std::set<Asked> asked;
        return asked;
    }
    static std::set<Asked>& Answered()
    {
        static std::set<Asked> asked;
        return asked;
    }
};

} // namespace gametest

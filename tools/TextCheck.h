#pragma once
// The text check: every text the game's sources and layouts look up stands in the built data folder's
// workbook ("loc.xml"), in the group it is looked up in. A text found only under another group shows
// in English in every other language, the key being the fallback.
#include <string>
#include <vector>

namespace Vyrn {

// One line per text missing: "\"text\" in group \"group\" (asked for by ...)". Layout texts are asked
// for in the common group (any row of the text serves); the sources' texts in the group the lookup
// names (the unit's own for its own texts, "inventory" for item names).
std::vector<std::string> MissingTexts(const std::string& dataDir, const std::vector<std::string>& sourceFiles);

} // namespace Vyrn

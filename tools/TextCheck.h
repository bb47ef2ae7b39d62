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

// One line per row of the workbook filed in a group where nothing looks it up although a source looks
// its text up in another: "\"text\" in group \"group\"". The common group and the layouts' and
// cut-scenes' groups serve any lookup of the common group; a row of another group is looked up only by
// a source that asks that group for its text, or by a layout or cut-scene that shows the text. Texts no
// source spells out (names the data gives) are not judged.
std::vector<std::string> UnaskedTexts(const std::string& dataDir, const std::vector<std::string>& sourceFiles);

} // namespace Vyrn

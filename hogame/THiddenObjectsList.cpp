/*
 * Keeps the listed objects in parallel arrays and shows them on text labels found by name in the
 * layout. Slot i belongs to line i + 1, and AddItem fills the slots in order with usedCount as the
 * mark. SetFoundCount updates one name, RefreshFoundState recounts the used slots from the game,
 * and both send objects of several pieces through WriteLineText. The line set should be chosen
 * before items are added, since switching it moves no text. Load rebuilds the list by replaying
 * AddItem and SetFoundCount.
 */
#include "hogame/THiddenObjectsList.h"

#include "files/LocTable.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/TGameScreen.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxTextLabel.h"

#include <string>

namespace {

constexpr const char* kFoundColor = "0x50FFFFFF";

hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

hxWidget* LineOf(bool bLines, int line)
{
    return Find((bLines ? "HOList_BItem" : "HOList_Item") + std::to_string(line));
}

void SetStrikeLength(hxWidget* widget, int length)
{
    if (auto* label = dynamic_cast<hxTextLabel*>(widget))
        label->m_iStrikeOutLength = length;
}

void FitToWidth(hxWidget* widget)
{
    if (auto* label = dynamic_cast<hxTextLabel*>(widget))
        label->FitTextToWidth();
}

// Needs a non-null widget. The strike and the colour stay until AddItem uses the line again.
void StrikeOut(hxWidget* widget)
{
    widget->SetValueByName("StrikeOut", "1", 0);
    widget->SetValueByName("Color", kFoundColor, 0);
}

// The localised "%d differences" line; only the number is put in, whatever else the text holds.
std::string DifferencesText(int n)
{
    std::string text = gLocTable.GetCommonCStr("Find %d differences in the pictures");
    // A text without "%d" is shown as it is, with no number.
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(n));
    return text;
}

} // namespace

hxWidget* THiddenObjectsList::LineWidget(int line) const { return LineOf(m_bBItemLayout, line); }

// Two names are special, whatever m_bNamesOnly says. "#difference" leaves its line blank and puts
// what remains into the central text: 5 items with 2 found give 3, and at 0 that text is emptied.
// "6" shows "666" with found as its strike length, and is struck from the first find on. Other
// names read like "Key(1/3)", or just "Key" with m_bNamesOnly.
void THiddenObjectsList::WriteLineText(hxWidget* line, const std::string& name, int itemCount, int found)
{
    std::string text = name + "(" + std::to_string(found) + "/" + std::to_string(itemCount) + ")";
    if (m_bNamesOnly)
        text = name;
    if (name == "#difference") {
        text.clear();
        const int n = itemCount - found;
        if (hxWidget* central = Find("gamemenu_centraltext"))
            central->SetValueByName("Text", n > 0 ? DifferencesText(n) : std::string(), 0);
    } else if (name == "6") {
        text = "666";
        SetStrikeLength(line, found);
        if (found > 0)
            StrikeOut(line);
    } else {
        // Puts back the length that a "6" may have left on the same label.
        SetStrikeLength(line, 0);
    }
    line->SetValueByName("Text", text, 0);
}

void THiddenObjectsList::AddItem(const std::string& displayName, int itemSortOrder, int itemCount, bool hasDependency)
{
    // No free line: the item is not listed (it would go past the line arrays).
    if (usedCount >= LineCount())
        return;
    ++usedCount;
    const int n = usedCount - 1;
    hxWidget* line = LineWidget(usedCount);
    if (line) {
        // A single item shows its plain name, or nothing when the name starts with '*'; any other
        // count goes through WriteLineText.
        if (itemCount == 1)
            line->SetValueByName("Text", !displayName.empty() && displayName[0] == '*' ? "" : displayName, 0);
        else
            WriteLineText(line, displayName, itemCount, 0);
        line->SetValueByName("Color", hasDependency ? "0xfff1e916" : "0xFFFFFFFF", 0);
    }
    // The slot is filled even without a label, so SetFoundCount and Save still work for it.
    m_itemNames[n] = displayName;
    sortOrder[n] = itemSortOrder;
    count[n] = itemCount;
    m_bHasDependency[n] = hasDependency;
    numFound[n] = 0;
    if (line) {
        // Fitting needs the final text. The strike is cleared because an earlier item may have
        // left it on this label.
        FitToWidth(line);
        line->SetValueByName("StrikeOut", "0", 0);
    }
}

// Updates the first slot with this name only. Unused slots have empty names after Reset, so a
// non-empty name cannot hit one.
void THiddenObjectsList::SetFoundCount(const std::string& displayName, int found)
{
    for (int i = 0; i < LineCount(); ++i) {
        if (m_itemNames[i] != displayName)
            continue;
        if (hxWidget* line = LineWidget(i + 1)) {
            if (count[i] == found)
                StrikeOut(line);
            if (count[i] > 1) {
                WriteLineText(line, displayName, count[i], found);
                FitToWidth(line);
            }
        }
        numFound[i] = found;
        return;
    }
}

// Without a game the counts become 0. A line is struck once found reaches or passes its count, but
// a strike already shown is not taken off.
void THiddenObjectsList::RefreshFoundState(THiddenObjectGame* game)
{
    for (int i = 0; i < usedCount; ++i) {
        hxWidget* line = LineWidget(i + 1);
        if (!line)
            continue;
        const int found = game ? game->CountFoundSubObjects(m_itemNames[i]) : 0;
        numFound[i] = found;
        if (count[i] <= found)
            StrikeOut(line);
        if (count[i] > 1) {
            WriteLineText(line, m_itemNames[i], count[i], found);
            FitToWidth(line);
        }
    }
}

// Blanks both line sets, as either may hold text. The number arrays keep old values, which AddItem
// overwrites when it takes the slot. The closing layout call also shows the current set again
// after HideItemLines.
void THiddenObjectsList::Reset()
{
    for (int i = 1; i <= kMaxLines; ++i) {
        if (i <= kBLines)
            if (hxWidget* b = LineOf(true, i))
                b->SetValueByName("Text", "", 0);
        if (hxWidget* line = LineOf(false, i))
            line->SetValueByName("Text", "", 0);
    }
    for (std::string& name : m_itemNames)
        name.clear();
    usedCount = 0;
    SetBItemLayout(m_bBItemLayout);
}

void THiddenObjectsList::SetBItemLayout(bool bItemLayout)
{
    m_bBItemLayout = bItemLayout;
    for (int i = 1; i <= kMaxLines; ++i) {
        if (i <= kBLines)
            if (hxWidget* b = LineOf(true, i)) {
                b->SetValueByName("Visible", bItemLayout ? "1" : "0", 0);
                b->SetValueByName("IgnoreMouseClicks", "1", 0);
            }
        if (hxWidget* line = LineOf(false, i)) {
            line->SetValueByName("Visible", bItemLayout ? "0" : "1", 0);
            line->SetValueByName("IgnoreMouseClicks", "1", 0);
        }
    }
}

void THiddenObjectsList::GetItemCentre(const std::string& displayName, int& x, int& y) const
{
    x = 0;
    y = 0;
    for (int i = 0; i < LineCount(); ++i) {
        hxWidget* line = LineWidget(i + 1);
        if (!line || m_itemNames[i] != displayName)
            continue;
        // Left 100 and width 51 give x = 125, as the half is rounded down.
        x = static_cast<int>(line->GetLeft()) + line->GetWidth() / 2;
        y = static_cast<int>(line->GetTop()) + line->GetHeight() / 2;
        return;
    }
}

// Leaves m_bBItemLayout alone, which tells ShowItemLines which set to bring back.
void THiddenObjectsList::HideItemLines()
{
    for (int i = 1; i <= kMaxLines; ++i) {
        if (i <= kBLines)
            if (hxWidget* b = LineOf(true, i))
                b->SetValueByName("Visible", "0", 0);
        if (hxWidget* line = LineOf(false, i))
            line->SetValueByName("Visible", "0", 0);
    }
}

void THiddenObjectsList::ShowItemLines()
{
    for (int i = 1; i <= kMaxLines; ++i) {
        if (i <= kBLines)
            if (hxWidget* b = LineOf(true, i))
                b->SetValueByName("Visible", m_bBItemLayout ? "1" : "0", 0);
        if (hxWidget* line = LineOf(false, i))
            line->SetValueByName("Visible", m_bBItemLayout ? "0" : "1", 0);
    }
}

void THiddenObjectsList::Save(XmlElementRef parent)
{
    if (!parent)
        return;
    XmlElementRef e = parent.AppendChild("HiddenObjectsList");
    e.SetAttribute("version", "1");
    e.SetAttribute("usedCount", usedCount);
    for (int i = 0; i < usedCount; ++i) {
        XmlElementRef item = e.AppendChild("Item");
        item.SetAttribute("displayName", WideToUtf8(AnsiToWide(m_itemNames[i])).c_str());
        item.SetAttribute("sortOrder", sortOrder[i]);
        item.SetAttribute("count", count[i]);
        item.SetAttribute("numFound", numFound[i]);
        item.SetAttribute("m_bHasDependency", m_bHasDependency[i] ? "1" : "0");
    }
}

// The line set is not part of the state and must be chosen beforehand, because it limits how many
// items AddItem accepts. The old list goes even when the element is missing.
void THiddenObjectsList::Load(XmlElementRef parent)
{
    Reset();
    XmlElementRef e = parent.FirstChildElement("HiddenObjectsList");
    if (!e)
        return;
    // Items past "usedCount" (or past the lines) were never listed.
    const int used = ReadStateInt(e, "usedCount");
    int n = 0;
    for (XmlElementRef item = e.FirstChildElement("Item"); item && n < used; item = item.NextSiblingElement("Item")) {
        ++n;
        const char* name = item.Attribute("displayName");
        const std::string displayName = name ? WideToAnsi(Utf8ToWide(name)) : std::string();
        AddItem(displayName, ReadStateInt(item, "sortOrder"), ReadStateInt(item, "count"),
                ReadStateInt(item, "m_bHasDependency") != 0);
        const int found = ReadStateInt(item, "numFound");
        // AddItem has already set the line up for 0 found, so only a higher count needs this step.
        if (found > 0)
            SetFoundCount(displayName, found);
    }
}

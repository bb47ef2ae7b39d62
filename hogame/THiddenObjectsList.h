#pragma once
// The text list of the HUD: one line per object still to find, with a found counter for objects in
// several pieces, struck out when complete. Nine "HOList_BItem" lines or twelve "HOList_Item" lines.
#include <string>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"

class hxWidget;

class THiddenObjectsList : public THiddenObjectsListInterface {
public:
    static constexpr int kMaxLines = 12;
    static constexpr int kBLines = 9;

    void AddItem(const std::string& displayName, int sortOrder, int count, bool hasDependency) override;
    void SetFoundCount(const std::string& displayName, int numFound) override;
    void Reset() override;
    void Clear() override { Reset(); }
    void SetBItemLayout(bool bItemLayout) override;
    void SetNamesOnly(bool namesOnly) override { m_bNamesOnly = namesOnly; }
    bool IsEmpty() const override { return usedCount == 0; }
    void RefreshFoundState(THiddenObjectGame* game) override;
    void Update() override {}
    // "HiddenObjectsList" under the scene's state element.
    void Save(XmlElementRef parent) override;
    void Load(XmlElementRef parent) override;

    // The centre of the object's line; (0, 0) when it is not listed.
    void GetItemCentre(const std::string& displayName, int& x, int& y) const;
    // The inventory takes the panel area over and gives it back.
    void HideItemLines();
    void ShowItemLines();

    // Lines usable with the current line set.
    int LineCount() const { return m_bBItemLayout ? kBLines : kMaxLines; }
    // The label of line n (from 1) of the current line set, or null.
    hxWidget* LineWidget(int line) const;

    int usedCount = 0;
    std::string m_itemNames[kMaxLines];
    int sortOrder[kMaxLines] = {};
    int count[kMaxLines] = {};
    int numFound[kMaxLines] = {};
    bool m_bHasDependency[kMaxLines] = {};
    bool m_bBItemLayout = true;
    bool m_bNamesOnly = false;

private:
    void WriteLineText(hxWidget* line, const std::string& name, int count, int found);
};

/*
 * Fills the hidden-objects list interface with empty bodies, so a scene can call its list without
 * testing whether it shows one; nothing is stored or saved, and IsEmpty answers true throughout.
 */
#pragma once
// The list of scenes that show no object list.
#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"

class THiddenObjectsListDummy : public THiddenObjectsListInterface {
public:
    void AddItem(const std::string&, int, int, bool) override {}
    void SetFoundCount(const std::string&, int) override {}
    void Reset() override {}
    void Clear() override {}
    void SetBItemLayout(bool) override {}
    void SetNamesOnly(bool) override {}
    bool IsEmpty() const override { return true; }
    void RefreshFoundState(THiddenObjectGame*) override {}
    void Update() override {}
    void Save(XmlElementRef ) override {}
    void Load(XmlElementRef ) override {}
};

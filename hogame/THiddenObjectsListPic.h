#pragma once
// The picture list of the HUD: one picture per object, faded in one after another when the list is
// shown and hidden once the object is complete.
#include <cstdint>
#include <map>
#include <string>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "layout/hxRegisterCallback.h"

class AnimationContainer;

class THiddenObjectsListPic : public THiddenObjectsListInterface {
public:
    struct Item {
        int count = 0;
        int numFound = 0;
        std::string widgetName;
        int LeadingFramesCount = 0;
        AnimationContainer* animation = nullptr;
    };

    THiddenObjectsListPic();

    void AddItem(const std::string& displayName, int sortOrder, int count, bool hasDependency) override;
    void SetFoundCount(const std::string& displayName, int numFound) override;
    void Reset() override {}
    void Clear() override;
    void SetBItemLayout(bool) override {}
    void SetNamesOnly(bool) override {}
    bool IsEmpty() const override { return !bListVisible; }
    void RefreshFoundState(THiddenObjectGame* game) override;
    void Update() override {}
    // "HiddenObjectsListPic" under the scene's state element.
    void Save(XmlElementRef parent) override;
    void Load(XmlElementRef parent) override;

    // Registers an object with its picture; an object already held stays as it is.
    void AddPictureItem(const std::string& displayName, const std::string& widgetName, int count);
    void GetItemCentre(const std::string& displayName, int& x, int& y) const;
    // The scene is left and its run-time animations are freed: the list lets go of them.
    void DropAnimations();

    bool bListVisible = false;
    uint32_t AnimationEndTime = 0;
    std::map<std::string, Item> m_Items;

private:
    void PrepareAppear(Item& item, int leadingFrames, bool playNow);
    void OnAppearDone(void*) {}
    void ReleaseAnimations();
};

/*
 * Plays six fixed particle effects, each a row in one table that names a layout and an animation.
 * LoadEffects must run first so that the widgets exist; PlayEffect then places and shows them, and
 * OnEffectDone hides them again. The class holds no state of its own, so every method finds
 * widgets and containers anew through the two global managers.
 */
#include "hogame/TEffectsManager.h"

#include <cstring>
#include <string>

#include "hogame/FinishedFlight.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"

// The row is the effect's number in EffectNumber and also the suffix of its saved name, so
// reordering rows breaks both callers and old saves.
const EffectFiles EffectTable[kEffectCount] = {
    {"Screen\\Particles\\found\\layout.xml", "Screen\\Particles\\found\\found.xml"},
    {"Screen\\Particles\\hint\\layout.xml", "Screen\\Particles\\hint\\hint.xml"},
    {"Screen\\Particles\\nicely\\layout.xml", "Screen\\Particles\\nicely\\nicely.xml"},
    {"Screen\\Particles\\Sparks\\Layout.xml", "Screen\\Particles\\Sparks\\sparks.xml"},
    {"Screen\\Particles\\LittleSpark\\layout.xml", "Screen\\Particles\\LittleSpark\\anim.xml"},
    {"Screen\\Particles\\hint2\\layout.xml", "Screen\\Particles\\hint2\\hint.xml"},
};

namespace {

AnimationContainer* Anim(int row)
{
    return gAnimationManager ? gAnimationManager->GetAnimation(EffectTable[row].animation) : nullptr;
}

const hxWidgetSet* Widgets(int row)
{
    return gLayoutManager ? gLayoutManager->GetLayoutWidgets(EffectTable[row].layout) : nullptr;
}

} // namespace

void TEffectsManager::LoadEffects()
{
    if (!gLayoutManager)
        return;
    for (int row = 0; row < kEffectCount; ++row) {
        gLayoutManager->LoadLayout(EffectTable[row].layout, false);
        // Fetched only to have the animation cached before the first play; the result is not
        // needed.
        Anim(row);
        SetWidgetsProperty(Widgets(row), "Visible", "0");
    }
}

void TEffectsManager::PlayEffect(int effect, int x, int y, int zOrder, int layer)
{
    // An unknown effect or one whose layout is not loaded plays nothing.
    if (effect < 0 || effect >= kEffectCount)
        return;
    const hxWidgetSet* widgets = Widgets(effect);
    if (!widgets)
        return;
    for (hxWidget* w : *widgets) {
        // Left and Top are corners, so half the size is taken off: a widget 64 wide played at x
        // 400 gets Left 368.
        w->SetValueByName("Left", std::to_string(x - w->GetWidth() / 2), 0);
        w->SetValueByName("Top", std::to_string(y - w->GetHeight() / 2), 0);
        w->SetValueByName("zOrder", std::to_string(zOrder), 0);
        w->SetValueByName("Visible", "1", 0);
        // Keeps the effect from catching clicks meant for what lies under it.
        w->SetValueByName("IgnoreMouseClicks", "1", 0);
        w->SetValueByName("Layer", std::to_string(layer), 0);
    }
    if (AnimationContainer* a = Anim(effect))
        a->Play(a->m_iWorkingStart, a->m_iWorkingEnd, false, MakeCallback(this, &TEffectsManager::OnEffectDone));
}

// One callback serves all effects, so the ended container's name tells which row's widgets to
// hide. A name matching no row changes nothing.
void TEffectsManager::OnEffectDone(void* info)
{
    const AnimationContainer* ended = FinishedAnimation(info);
    if (!ended || !ended->m_szName)
        return;
    for (int row = 0; row < kEffectCount; ++row)
        if (std::strcmp(ended->m_szName, EffectTable[row].animation) == 0) {
            SetWidgetsProperty(Widgets(row), "Visible", "0");
            return;
        }
}

void TEffectsManager::StopAll()
{
    for (int row = 0; row < kEffectCount; ++row)
        if (AnimationContainer* a = Anim(row))
            a->Stop();
}

// Appends without looking for an earlier element, while Load reads the first one found, so this
// expects a parent that has none yet.
void TEffectsManager::Save(XmlElementRef parent)
{
    if (!parent)
        return;
    XmlElementRef e = parent.AppendChild("EffectsManager");
    e.SetAttribute("version", 1);
    for (int row = 0; row < kEffectCount; ++row)
        if (AnimationContainer* a = Anim(row))
            a->SaveState("effect_anim" + std::to_string(row), e);
}

void TEffectsManager::Load(XmlElementRef parent)
{
    XmlElementRef e = parent.FirstChildElement("EffectsManager");
    if (!e)
        return;
    // The end callback is handed over again with each row, so that an effect resumed from a save
    // still hides its widgets when it ends.
    for (int row = 0; row < kEffectCount; ++row)
        if (AnimationContainer* a = Anim(row))
            a->LoadState(e, "effect_anim" + std::to_string(row),
                         MakeCallback(this, &TEffectsManager::OnEffectDone));
}

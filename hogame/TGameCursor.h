#pragma once
// The game's own drawn cursor: fourteen pictures from "screen\cursor\layout.xml", one shown by kind,
// following the mouse every drawn frame. It carries an item (from the strip or the scene) that is let
// go a few updates after a press nothing used it for, and spins the arrow during a misclick penalty.
#include <string>
#include <utility>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/THiddenObjectServices.h"
#include "layout/hxRegisterCallback.h"
#include "widgets/Widget.h"

class AnimationContainer;
class hxWidget;

inline constexpr int kCursorWidgetCount = 14;

class TGameCursor : public TCursorInterface, public Vyrn::Widget, public TClickPenaltyInterface {
public:
    // The cursor widgets in the order they are looked up.
    static const char* const kCursorWidgetNames[kCursorWidgetCount];

    TGameCursor();
    ~TGameCursor() override;
    TGameCursor(const TGameCursor&) = delete;
    TGameCursor& operator=(const TGameCursor&) = delete;

    // ---- TCursorInterface ----
    void Init() override;
    void AttachWidget(hxWidget* widget, int behaviour, bool resize) override;
    void DetachWidget() override;
    void SetDragWidget(hxWidget* widget, ThxFunctorBase* onDrop) override;
    void SetKind(int kind) override;
    int GetKind() const override { return m_iKind; }
    hxWidget* GetAttachedWidget() const override { return m_pAttachedWidget; }
    void UpdateRelease() override;
    void ScheduleRelease() override;
    void CancelRelease() override { m_iReleaseFrame = 0; }
    void AddToWidgetManager() override;
    void Save(XmlElementRef root) override;
    void Load(XmlElementRef root) override;

    virtual void ApplyKind();

    // ---- the framework widget ----
    void Update() override;
    void UpdateFraction(float fraction) override;

    // ---- the misclick penalty ----
    bool IsClickPenaltyActive() const override;
    void StartClickPenalty(float now) override { m_fClickPenaltyTime = now; }
    bool IsItemAttached() const override { return m_pAttachedWidget != nullptr; }

    void FindCursorWidgets();
    void FlyBack(hxWidget* widget);
    void OnFlyBackFinished(void* info);
    // The left button as the platform last saw it; tests replace it.
    virtual bool IsLeftButtonDown() const;

    int m_iKind = 0;
    int m_iHotSpotX = 0;
    int m_iHotSpotY = 0;
    hxWidget* m_pCurrentWidget = nullptr;
    hxWidget* m_pAttachedWidget = nullptr;
    hxWidget* m_pDragWidget = nullptr;
    hxHeld<ThxFunctorBase> m_pOnDrop;
    hxWidget* m_pCursorWidgets[kCursorWidgetCount] = {};
    float m_fClickPenaltyTime = 0.0f;
    int m_iHomeLeft = 0;
    int m_iHomeTop = 0;
    int m_iHomeZOrder = 0;
    std::vector<std::pair<AnimationContainer*, hxWidget*>> m_vFlights;
    unsigned int m_iReleaseFrame = 0;
    int m_iBehaviour = 0;
    bool m_bResize = true;

private:
    // The widget shown for a kind (kind table); null for kind 0 and for kinds outside 1-14.
    hxWidget* WidgetOfKind(int kind) const;
    bool m_bAdded = false;
};

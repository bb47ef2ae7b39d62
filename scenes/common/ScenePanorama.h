#pragma once
// A picture wider than the play area, scrolled through the layout manager's layers: a spring carries
// the shown scroll to a target that the arrows (a click jumps to an end, resting on one glides after
// half a second) and a drag of the picture move. The scene owns one, wires its named callbacks to it
// and steps it in its Update.
#include <initializer_list>

#include "core/ValueUtil.h"

class THiddenObjectGame;

// How one scene's panorama differs from another's.
struct PanoramaStyle {
    float stiffness;
    // The scroll cursor shows on entering an arrow only while there is room to scroll that way.
    bool scrollCursorNeedsRoom;
    // A scroll cursor turns back into the arrow once the target has reached its end.
    bool arrowCursorAtEnds;
    // The widget whose framework x is added to the pointer's x while dragging.
    const char* dragOrigin = "foreground";
    // Without that widget a drag does nothing (else the pointer's x is taken alone).
    bool dragNeedsOrigin = false;
};

// The spring is the panorama itself: position is what is shown, target where it goes.
class TScenePanorama : public DampedSpring {
public:
    TScenePanorama(THiddenObjectGame& game, const PanoramaStyle& style);

    // Position and target both set (the spring rests there).
    void Rest(float position);
    // The widest layer's width less the play width, or 0.
    static float ScrollRange();

    void OnLeftClick();
    void OnRightClick();
    void OnLeftEnter();
    void OnRightEnter();
    void OnLeftLeave();
    void OnRightLeave();
    // A drag of the picture: started, followed one to one, ended (info is the hxCallbackInfo).
    void OnDragStart(void* info);
    void OnDrag(void* info);
    void OnDragEnd();

    // One update in three steps, so that a scene may act between them: the step in game seconds
    // since the last (at most 0.1 s, none while paused), the arrows' glide, and the spring advanced
    // with the scroll applied to the layers.
    float NextStep();
    void Glide(float dt);
    void Settle(float dt);
    // The three steps at once.
    void Update();

    float m_fRightArrowTime = 0.0f;
    float m_fLeftArrowTime = 0.0f;
    float m_fLastUpdateTime = 0.0f;
    bool m_bDragging = false;
    int m_iDragStartX = 0;
    int m_iDragStartScroll = 0;

private:
    void SetCursor(int kind);
    // The pointer's x on the panorama; false when the style needs the origin widget and it is missing.
    bool DragX(void* info, float& x) const;
    THiddenObjectGame& m_game;
    PanoramaStyle m_style;
};

// The arrows' and the catchers' callback names ("<prefix>_SLEFT_CLICK" ... "<prefix>_mouse_up") written
// into their widgets, or emptied; a widget the layouts lack is skipped.
void BindPanoramaCallbacks(const char* prefix, std::initializer_list<const char*> catchers, bool bind);

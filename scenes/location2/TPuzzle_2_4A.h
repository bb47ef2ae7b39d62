#pragma once
// The windmill's barrel puzzle beside the lion statue (scene 2_4): the windmill set on its mount
// powers five prayer barrels; each click pushes one, they slow down by themselves, and the door's
// locks open in three stages once all five have turned fast together for six seconds in all. With the
// windmill set, every entry offers the skip. The lever lies here to be picked up.
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/location2/Location2Screen.h"

class TPuzzle_2_4A : public TLocation2Screen {
public:
    TPuzzle_2_4A();

    struct Barrel {
        // Radians per second.
        float fSpeed = 0.0f;
        // Radians.
        float fAngle = 0.0f;
    };
    static constexpr int kBarrels = 5;
    // A barrel turning at least this fast counts.
    static constexpr float kFastSpeed = 1.0f;
    // A push's gain in speed.
    static constexpr float kPush = 1.0f;
    // The frames of a barrel's turn.
    static constexpr int kTurnFrames = 23;

    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void Update() override;
    // A profile loaded: the barrels stand still again.
    void LoadState(bool sceneOnly) override;
    void ShowTask() override;
    void OnAllObjectsFound() override { EndHiddenObjectPhase(*this); }
    void RefreshVisuals() override;
    // "p_2_4a_skip", and the end of the third stage: solved, back to the statue.
    void OnPuzzleSkip(void* info = nullptr);
    // The barrels turned on by dt seconds (at most 0.1), the time counted and the stages played.
    void TurnBarrels(float dt);
    // A barrel's frame for its angle (any sign), 0 to 23.
    static float FrameIndexFor(float angle);

    // The windmill's barrels are set (solved or skipped).
    bool m_bPuzzleSolved = false;
    // The windmill stands on the device: the barrels can turn.
    bool m_bFanSet = false;
    Barrel m_Barrels[kBarrels];
    float m_fLastTime = 0.0f;
    // Seconds during which all five turned fast.
    float m_fPuzzleTimeAcc = 0.0f;
    // The lock stages played.
    bool m_bRigel0 = false;
    bool m_bRigel1 = false;
    bool m_bRigel2 = false;

protected:
    MemberList Members() override { return {{"m_bPuzzleSolved", &m_bPuzzleSolved}, {"m_bFanSet", &m_bFanSet}}; }
    void AddRecords() override;
    void AfterRestore() override;
    void AfterEntry() override;
    void WriteOwn(XmlElementRef scene) override;
    void ReadOwn(XmlElementRef scene) override;

private:
    void StartSkip();

    std::vector<hxCallbackRegistration> m_namedCallbacks;
};

#pragma once
// The coin machine beside the mouse maze (scene 2_6): the bird and monk coins set into the two empty
// slots, the four coins ordered by swapping, the lever pulled down on its spring; the holder rises and
// the coins act one after another, and only monk, bird, flower, moon grows the lotus. Its way back
// names no folders.
#include <vector>

#include "core/ValueUtil.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/location2/Location2Screen.h"

class TPuzzle_2_6B : public TLocation2Screen {
public:
    TPuzzle_2_6B();

    // Coin kinds in the slots.
    enum Coin { kEmpty = 0, kMonk = 1, kBird = 2, kFlower = 3, kMoon = 4 };
    static constexpr int kSlots = 4;

    void Update() override;
    void OnMouseMove(int x, int y) override;
    bool OnMouseUp(int x, int y, int button, int clickCount) override;
    void ShowTask() override;
    void OnAllObjectsFound() override { EndHiddenObjectPhase(*this); }
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    bool MakeHint() override;
    void RefreshVisuals() override;

    // The spring's target for the pointer's height while the lever is held.
    static float LeverTarget(int y);
    // The coin in a slot (1 to 4); a damaged kind reads as empty.
    int CoinIn(int slot) const;
    // The holder rises and the coins act from slot 4 to slot 1.
    void StartMachine();
    void PlayCoinAnimation(int kind);
    void OnFlower1Done(void* info = nullptr);
    void OnFlower3Done(void* info = nullptr);
    void OnFlower4Done(void* info = nullptr);
    void OnLotusAppeared(void* info = nullptr);
    void OnSkip(void* info = nullptr);

    // The lotus has been taken from the coin machine.
    bool m_bPuzzleDone = false;
    float m_fLastUpdateTime = 0.0f;
    bool m_bBirdCoin = false;
    bool m_bMonkCoin = false;
    bool m_bLeverHeld = false;
    DampedSpring m_leverSpring;
    int m_iCurID = 0;
    int m_iCoin0 = kFlower;
    int m_iCoin1 = kEmpty;
    int m_iCoin2 = kMoon;
    int m_iCoin3 = kEmpty;
    int m_iCoinSelected = 0;
    bool m_bFlowerVisible = false;

protected:
    void AddRecords() override;
    void AfterEntry() override;
    MemberList Members() override
    {
        // A damaged profile's coin kinds and selected slot read as empty and none.
        return {{"m_bBirdCoin", &m_bBirdCoin},
                {"m_bMonkCoin", &m_bMonkCoin},
                {"m_bFlowerVisible", &m_bFlowerVisible},
                {"m_bPuzzleDone", &m_bPuzzleDone},
                {"m_iCoinSelected", &m_iCoinSelected, StartsOver(0, kSlots, 0)},
                {"m_iCurID", &m_iCurID, 0, kSlots},
                {"m_iCoin0", &m_iCoin0, StartsOver(kEmpty, kMoon, kEmpty)},
                {"m_iCoin1", &m_iCoin1, StartsOver(kEmpty, kMoon, kEmpty)},
                {"m_iCoin2", &m_iCoin2, StartsOver(kEmpty, kMoon, kEmpty)},
                {"m_iCoin3", &m_iCoin3, StartsOver(kEmpty, kMoon, kEmpty)}};
    }
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    int* Slot(int slot);
    void OnSlotClick(int slot);
    void SetBothCoinsIn();

    std::vector<hxCallbackRegistration> m_namedCallbacks;
};

#pragma once
// The street: a search of nine objects drawn from seventeen, and three more freed by the street's own
// steps: the ballerina in an egg that opens on a click, the book under a fly chased with the swatter,
// and the newspaper of an automat that wants the coin stuck in the telephone, which drops out once
// the number read here has been dialled in the library. The last find gives book 2 and leads back to
// the door.
#include <memory>
#include <string>
#include <vector>

#include "scenes/location34/Location34Screen.h"

class TScreen_4_3 : public TLocation34Screen {
public:
    TScreen_4_3();

    // The steps' ends, saved.
    bool m_bEggOpened = false;
    bool m_bFlyOut = false;
    // The telephone has started to ring (it rings once).
    bool m_bPhoneLaunched = false;
    // The telephone number has been read.
    bool m_bPhoneNumberGot = false;
    bool m_bCoinUsed = false;

    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnUsableObjectUsed(UsableObject* record) override;
    void OnAllObjectsFound() override;
    // The end of the entry's fade-in: the telephone rings the first time the number has been dialled.
    void Refresh(void* info) override;
    void RefreshVisuals() override;

    // Animation and window ends.
    void OnEggOpened(void* info = nullptr);
    void OnFlyGone(void* info = nullptr);
    void OnPhoneRung(void* info = nullptr);
    void OnCoinOut(void* info = nullptr);
    void OnNewspaperOut(void* info = nullptr);
    void OnFoundWindowClosed(void* info = nullptr);

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;
    std::unique_ptr<ThxFunctorBase> SavedAnimationEnd(const std::string& key) override;
    void AddRecords() override;
    void StartLoops() override;
};

#pragma once
// The plane in the snow, the first scene of location 2; no way back. A cut-scene on the first entry,
// the search over the scene and the zoom on the door, a cut-scene on to the cross-bow, the door cut open
// along its line with the torch (into the plane, 2_3) and the rope shot across to the crossroads (2_9).
#include <memory>
#include <vector>

#include "hogame/TZoomScreenFrame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location2/Location2Screen.h"
#include "sound/AmbientSounds.h"

class TDrawArea;
class TTrailer;

class TScreen_2_2 : public TLocation2Screen {
public:
    TScreen_2_2();
    ~TScreen_2_2() override;

    // The cross-bow's shot took the rope across: the way to the crossroads is open.
    bool m_bArbaletUsed = false;
    TAmbientSounds m_AmbientSounds;
    std::unique_ptr<TTrailer> m_pTrailer0202A;
    std::unique_ptr<TTrailer> m_pTrailer0202B;
    bool m_bZoom1 = false;
    bool m_bGameFinnished = false;
    bool m_bFireInstalled = false;
    bool m_bDoorOpened = false;
    bool m_bBeenToScr_2_3 = false;
    bool m_bBeenToScr_2_9 = false;
    // The trace over the door; only while the scene is entered.
    TDrawArea* m_drawArea = nullptr;

    void SetZoom1(Animated animate, Open open);
    void RefreshVisuals() override;
    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnAllObjectsFound() override;
    void Update() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    void Leave() override;
    bool CanGoBack() override { return false; }
    void GoBack() override {}

    void OnZoom1Close(void* info = nullptr);
    void OnFireGameFinished(void* info = nullptr);
    void OnZoom1Opened(void* info = nullptr);
    void OnZoom1Finished(void* info = nullptr);
    void OnDoorOpened(void* info = nullptr);
    void OnArrowShot(void* info = nullptr);
    void OnTrailer0202BEnd(void* info = nullptr);
    void GoToScreen_2_3(void* info = nullptr);

protected:
    std::vector<std::string> ExtraLayouts() override;
    void AddRecords() override;
    void AfterRestore() override;
    void AfterEntry() override;
    MemberList Members() override
    {
        return {{"m_bZoom1", &m_bZoom1},
                {"m_bGameFinnished", &m_bGameFinnished},
                {"m_bFireInstalled", &m_bFireInstalled},
                {"m_bDoorOpened", &m_bDoorOpened},
                {"m_bArbaletUsed", &m_bArbaletUsed},
                {"m_bBeenToScr_2_3", &m_bBeenToScr_2_3},
                {"m_bBeenToScr_2_9", &m_bBeenToScr_2_9}};
    }
    void WriteOwn(XmlElementRef scene) override;
    void ReadOwn(XmlElementRef scene) override;
    void RestorePlayStates(XmlElementRef scene) override;

private:
    void AddLayoutObjects(const char* layout, const char* pictures);
    void StartTrailer0202B();
    void RemoveDrawArea();

    std::vector<hxCallbackRegistration> m_namedCallbacks;
    TZoomFrameEnd m_zoom1Opened{MakeCallback(this, &TScreen_2_2::OnZoom1Opened)};
    TZoomFrameEnd m_zoom1Finished{MakeCallback(this, &TScreen_2_2::OnZoom1Finished)};
    std::unique_ptr<ThxFunctorBase> m_pTrailerAEnd;
    std::unique_ptr<ThxFunctorBase> m_pTrailerBEnd;
};

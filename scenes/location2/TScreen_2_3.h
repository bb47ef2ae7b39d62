#pragma once
// The fireplace, reached from the plane (scene 2_2); its progress is its object game's stage: the first
// search (three of its objects in a small close-up) gives the rusk and three cut-scenes; once the red
// chalk is taken by the lion statue, the next entry builds a second search whose footprint and coal
// wait for the boot and the matches to be used here, and which gives the coal.
#include <memory>
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location2/Location2Screen.h"
#include "sound/AmbientSounds.h"

class TTrailer;

class TScreen_2_3 : public TLocation2Screen {
public:
    TScreen_2_3();
    ~TScreen_2_3() override;

    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnObjectClick(void* info) override;
    void OnUsableObjectUsed(UsableObject* record) override;
    void OnAllObjectsFound() override;
    void Update() override;
    void RefreshVisuals() override;

    void SetZoom1Open(Animated animate, Open open);
    void OnZoom1Close(void* info = nullptr);
    void OnBootAnimationDone(void* info = nullptr);
    void OnFireAnimationDone(void* info = nullptr);
    void OnFoundWindowClosed(void* info = nullptr);
    void OnTrailer0203ADone(void* info = nullptr);
    void OnTrailer0203BDone(void* info = nullptr);

    TAmbientSounds m_AmbientSounds;
    std::unique_ptr<TTrailer> m_pTrailer0203A;
    std::unique_ptr<TTrailer> m_pTrailer0203B;
    std::unique_ptr<TTrailer> m_pTrailer0203C;
    bool m_bZoom1 = false;
    // Magnet, letter and rusk found inside the close-up.
    bool m_bZoom1ObjectFound[3] = {};
    // The boot stands on its print: the footprint can be found.
    bool m_bFootprintActive = false;
    // The fire burns: the coal can be found.
    bool m_bCoalActive = false;

protected:
    MemberList Members() override
    {
        return {{"m_bZoom1", &m_bZoom1},
                {"m_bFootprintActive", &m_bFootprintActive},
                {"m_bCoalActive", &m_bCoalActive},
                {"m_bZoom1ObjectFound0", &m_bZoom1ObjectFound[0]},
                {"m_bZoom1ObjectFound1", &m_bZoom1ObjectFound[1]},
                {"m_bZoom1ObjectFound2", &m_bZoom1ObjectFound[2]}};
    }
    std::vector<std::string> ExtraLayouts() override;
    void AddRecords() override;
    void AfterRestore() override;
    void AfterEntry() override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    void StartCutScene(TTrailer* trailer, std::unique_ptr<ThxFunctorBase>& end);
    void AddList(const char* const (*rows)[2], int count, int keep, const char* const (*waiting)[2], int waitingCount);

    std::vector<hxCallbackRegistration> m_namedCallbacks;
    std::unique_ptr<ThxFunctorBase> m_pTrailerAEnd;
    std::unique_ptr<ThxFunctorBase> m_pTrailerBEnd;
    std::unique_ptr<ThxFunctorBase> m_pTrailerCEnd;
};

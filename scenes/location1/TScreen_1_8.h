#pragma once
// Scene 1_8, below the lianas: a cut-scene on the first visit, twelve of fourteen objects to find, then
// a second cut-scene and the way on to scene 1_10. A place high up takes the ladder and then opens the
// lianas puzzle (flowers swapped back to their places free the bananas); zoom 4 shows a picture with
// a text.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "frontend/TTrailer.h"
#include "hogame/GameInterfaces.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/LocationScreen.h"
#include "scenes/common/SceneView.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location1/TScreen_1_1.h"
#include "sound/AmbientSounds.h"

// A flower's "Left" and "Top".
struct FlowerPosition {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const FlowerPosition& other) const { return x == other.x && y == other.y; }
};
using FlowerMap = std::map<std::string, FlowerPosition>;

class TScreen_1_8 : public TLocationScreen {
public:
    TScreen_1_8();
    ~TScreen_1_8() override;

    // ---- THiddenObjectGame ----
    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnAllObjectsFound() override;

    // ---- TGameScreen ----
    void Update() override;
    void ShowTask() override;

    // ---- frame ----
    void RefreshVisuals() override;

    // ---- zoom 4 ----
    void SetZoom4(Open open, Animated animate);
    void OnZoom4Close(void* info = nullptr);

    // ---- the lianas puzzle (TScreen_1_8_Lianas.cpp) ----
    void SetZoom1(Animated animate, Open open);
    void OnZoom1Close(void* info = nullptr);
    // The positions exchanged two by two, 200 times, the pairs drawn by the game's generator.
    static FlowerMap ShuffleFlowers(const FlowerMap& flowers);
    void OnFlowerClick(hxWidget* flower);
    void OnBananaGameWon(void* info = nullptr);
    void OnBananaSkip(void* info = nullptr);

    bool m_bZoom1 = false;
    bool m_bZoom4 = false;
    bool m_bLadderInstalled = false;
    bool m_bBananaGameSolved = false;
    FlowerMap m_mapFlowersSolution;
    FlowerMap m_mapFlowers;
    // The cut-scenes' end, handed to them unowned; it goes after them.
    std::unique_ptr<ThxFunctorBase> m_pTrailerEnd;
    std::unique_ptr<TTrailer> m_pTrailerA;
    std::unique_ptr<TTrailer> m_pTrailerB;
    TAmbientSounds m_AmbientSounds;

protected:
    MemberList Members() override;
    void WriteOwn(XmlElementRef scene) override;
    void RestorePlayStates(XmlElementRef scene) override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    void PointAt(const char* widget, const char* text);
    void StartCutScene(TTrailer* trailer);
    void RegisterFlowers();
    void RemoveFlowerTargets();
    void PlayWin();
    bool BananasTaken() const;
    std::unique_ptr<TViewTextFade> m_pZoom4Text;
    std::vector<hxCallbackRegistration> m_namedCallbacks;

protected:
    // ---- TLocationScreen: the entry's steps ----
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void AddRecords() override;
    void CloseViews() override;
    void StartAmbience() override;
    void StartLoops() override;
    void AfterEntry() override;
};

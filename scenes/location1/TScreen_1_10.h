#pragma once
// Scene 1_10, the stela over the sun disc. A monkey sits on the first of twelve columns joined by
// paths; every banana given to a free column next to it moves it there. A plain path moves the stela
// a step down, a lit one moves it back up. At step five the disc is free; a dead end or the bananas
// spent too early glide the stela back and walk the monkey home. The ladder lies here too.
#include <memory>
#include <deque>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/LocationScreen.h"
#include "scenes/location1/TScreen_1_1.h"
#include "sound/AmbientSounds.h"

// One column the monkey can sit on, with the animations of the banana and the monkey there.
struct MonkeyVertex {
    std::string targetName;
    std::string bananaAppear;
    std::string bananaDisappear;
    std::string monkeyAppear;
    std::string monkeyDisappear;
    bool visited = false;
};

// One direction of a path between two columns; a lit path has its animation and light.
struct MonkeyEdge {
    std::string animation;
    std::string lightWidget;
    int from = 0;
    int to = 0;
};

class TScreen_1_10 : public TLocationScreen {
public:
    static constexpr int kColumns = 12;
    static constexpr int kBananas = 5;
    static constexpr int kLastStep = 5;
    static constexpr const char* kGlide = "S_1_10_statue";

    TScreen_1_10();
    ~TScreen_1_10() override;

    // ---- THiddenObjectGame ----
    bool MakeHint() override;
    void OnBlockedObjectClick(hxWidget*) override {}
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnTaskObjectFound(std::string) override {}
    void OnAllObjectsFound() override;
    void OnHiddenObjectClick(const std::string&) override {}

    // ---- TGameScreen ----
    void Update() override;
    void ShowTask() override;

    // ---- state element ----
    void LoadSceneElement(XmlElementRef scene, bool sceneOnly) override;
    int MonkeyShownAt(XmlElementRef scene) const;
    void RefreshVisuals() override;

    // ---- the monkey's path ----
    std::vector<int> GetFreeNeighbours(int v) const;
    int FindVertex(const std::string& name) const;
    int FindEdge(int a, int b) const;
    void StartMonkeyMove(int n);
    void OnBananaAppeared(void* info = nullptr);
    void OnMonkeyDisappeared(void* info = nullptr);
    void OnMonkeyAppeared(void* info = nullptr);
    void OnBananaDisappeared(void* info = nullptr);
    void MoveStatue();
    void OnStatueMoved(void* info = nullptr);
    void StartRewind();
    void OnRewindMonkeyDisappeared(void* info = nullptr);
    void OnRewindMonkeyAppeared(void* info = nullptr);
    void OnSkip(void* info = nullptr);

    bool m_bananasInstalled = false;
    bool m_bananaUsed[kBananas] = {};
    bool m_bFailDisappearPlaying = false;
    int m_currentPosition = 0;
    int m_newPosition = 0;
    int m_statuePosition = 0;
    std::vector<MonkeyVertex> m_vertices;
    std::vector<MonkeyEdge> m_monkeyEdges;
    std::vector<std::vector<int>> m_adjacency;
    std::deque<int> m_currentPath;
    int m_statueLeft[kLastStep + 1] = {};
    int m_statueTop[kLastStep + 1] = {};
    TAmbientSounds m_AmbientSounds;

protected:
    MemberList Members() override;
    void WriteOwn(XmlElementRef scene) override;

private:
    void BuildGraph();
    void ClickColumn(hxWidget* widget);
    void Play(const std::string& animation, void (TScreen_1_10::*onEnd)(void*));
    void StopEdgeBetween(int a, int b);
    void SetColumnsIgnoreClicks(bool ignore);
    void FreeTheDisc();
    void EndRewind();
    // The attempt starts over: the monkey on the first column, nothing visited, the bananas back.
    void ResetAttempt();

    std::vector<hxCallbackRegistration> m_namedCallbacks;

protected:
    // ---- TLocationScreen: the entry's steps ----
    void AddRecords() override;
    void CloseViews() override;
    void StartAmbience() override;
    void AfterEntry() override;
};

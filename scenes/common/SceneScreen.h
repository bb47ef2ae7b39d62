#pragma once
// What every scene of every location answers alike to the game: the scene is its own hidden-object
// game, a screen the game drives, the in-game menu's listener and a namer of its folders. A scene adds
// its own entry, update, saved state and clicks; it overrides one of these answers only where it
// differs.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/GameState.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneState.h"

// The task list a scene shows (Own: the scene answers itself).
enum class SceneTasks { Own, Location1, Location2, Location3, Location4 };

// What every scene's row names alike.
struct SceneRow {
    // The scene element ("Screen_3_6"), saved under "<name>_State".
    const char* name = nullptr;
    // Its texts' group.
    const char* textGroup = nullptr;
    // Where GoBack leads; STATE_NONE: nowhere.
    GameState parent = STATE_NONE;
    // The way back is offered to the player.
    bool canGoBack = false;
    // GoBack names the parent's folders first.
    bool listParentFolders = false;
    // The in-game menu and the hint window are saved beside the lists and the effects.
    bool wholeHud = true;
    SceneTasks tasks = SceneTasks::Own;
    // The scene's own folders, before the frames', the cursor's and the inventory's (none:
    // "screen\<name>").
    const char* folders[8] = {};
    // The scenes whose folders follow this one's (STATE_NONE ends the list).
    GameState neighbours[3] = {};
    // The scene's state of the game.
    GameState state = STATE_NONE;
    // The scene layout, loaded first on entry.
    const char* mainLayout = nullptr;
    // Location 2: the effect looped behind the screen.
    int backgroundLoop = 0;
    // Location 2: the sky flight's short head: no in-game menu, hint window or list; the strip right
    // after the cursor and the scene's own layouts before the curtain.
    bool shortHead = false;
    // Location 2: the background loop starts before the records are added, not after them.
    bool loopBeforeRecords = false;
    // Location 2: only the mini zoom frame hangs over the scene.
    bool miniFrameOnly = false;
    // Locations 1, 3 and 4: the hint objects "hint_1" ... "hint_<n>", the first records.
    int hintCount = 0;
    // Locations 3 and 4: the in-game menu's final action is emptied before the saved state is read, so
    // a saved one stays.
    bool finalActionBeforeRestore = false;
    // Locations 1, 3 and 4: the zoom frames' hover callbacks are set (all but 1_7 and the hut).
    bool zoomFrames = false;
    // Location 1: the zoom frames' layer rectangles are set first among the scene's loading steps.
    bool layerRects = false;
    // Location 1: the effect layouts load after the views' layouts and layers (and after the scene's
    // layouts unless those load last), not before them.
    bool effectsAfterLayouts = false;
    // Location 1: the one update comes among the scene's steps after the ambience (StartLoops runs
    // it), not right after the restore.
    bool updateAfterAmbience = false;
    // Location 1: the scene's layouts (its other layouts, then the scene layout) load last among its
    // loading steps, after the views' layouts and layers and the effects, not first (the camp).
    bool sceneLayoutsLast = false;
    // Location 1: the finds are listed in pictures; that list is bound on entry but shown only when
    // the scene's search begins (the camp).
    bool pictureList = false;
    // Locations 3 and 4: every folder is named on entry, with the neighbours'.
    bool namesFoldersOnEntry = false;
};

// The class a member function of a scene belongs to.
template <class>
struct MemberOwner;
template <class Scene>
struct MemberOwner<void (Scene::*)(void*)> {
    using type = Scene;
};

class TSceneScreen : public THiddenObjectGame, public TGameScreen, private TInGameMenuListener,
                     public TSceneResourceFolders {
public:
    TSceneScreen();
    // A scene saved and loaded by its row's state element.
    explicit TSceneScreen(const SceneRow& row);
    // Takes back the ends this scene left with either zoom frame.
    ~TSceneScreen() override;
    TSceneScreen(const TSceneScreen&) = delete;
    TSceneScreen& operator=(const TSceneScreen&) = delete;

    // ---- THiddenObjectGame ----
    // The hint is ready: its chime.
    void OnHintReady() override;
    // Two items combine as the game's recipes say.
    bool CanCombineItems(hxWidget* item, hxWidget* other) override;
    // The state element read back; the HUD parts too for a whole scene.
    void LoadState(bool sceneOnly) override;
    // The row's folders, with its neighbours' when asked.
    std::vector<std::string> ListResourceFolders(bool withNeighbours) override;

    // ---- TGameScreen ----
    void Init() override {}
    void Save() override { SaveState(); }
    // The state element written: the scene element, then the HUD parts.
    void SaveState() override;
    // The way back to the row's parent, when the row has one.
    void GoBack() override;
    bool CanGoBack() override { return m_sceneRow->canGoBack; }
    // The row's task list.
    void ShowTask() override;
    // A press goes to the scene's finds first, then to the strip.
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    bool OnMouseUp(int, int, int, int) override { return false; }
    void OnMouseMove(int, int) override {}
    THiddenObjectGame* GetHiddenObjectGame() override { return this; }
    void Draw(Vyrn::Graphics*) override {}

    // ---- TInGameMenuListener: the pause menu's way back to the main menu ----
    void OnExitToMenu() override;
    // The scene as the in-game menu's listener.
    TInGameMenuListener* MenuListener() { return this; }
    // The scene's row (an empty one for a scene built without).
    const SceneRow& Row() const { return *m_sceneRow; }
    // The group of the scene's texts.
    const char* TextGroup() const { return m_sceneRow->textGroup ? m_sceneRow->textGroup : ""; }
    // A text of the scene's group shown in the hint window.
    void ShowComment(const char* text) const;

    // A member function of the scene as a callback of its own.
    template <class Scene>
    std::unique_ptr<ThxFunctorBase> MakeFunctor(void (Scene::*fn)(void*))
    {
        return MakeCallback(static_cast<Scene*>(this), fn);
    }

    // An end handed to a zoom frame (its opening's or closing's): the scene keeps it for as long as it
    // lives, so no frame runs it on a scene rebuilt for another player.
    TZoomFrameEnd& KeepFrameEnd(std::unique_ptr<ThxFunctorBase> callback);

    // The end a running saved animation gets back on loading, made for the scene.
    using AnimationEnd = std::unique_ptr<ThxFunctorBase> (*)(TSceneScreen& scene);
    // An animation whose play state the scene saves under the key, with the end a running one gets
    // back on loading (none: the scene's SavedAnimationEnd, if any).
    struct SavedAnimation {
        const char* file;
        const char* key;
        AnimationEnd onEnd = nullptr;
        // Saved in its place but restored after all the others (in their order), as the scene's
        // reading has it.
        bool restoredLast = false;
        // Saved in its place but restored before all the others.
        bool restoredFirst = false;
    };
    // A scene's own member function as a saved animation's end: End<&TScreen_1_7::OnShipAnimationEnd>.
    template <auto Fn>
    static std::unique_ptr<ThxFunctorBase> End(TSceneScreen& scene)
    {
        return MakeCallback(static_cast<typename MemberOwner<decltype(Fn)>::type*>(&scene), Fn);
    }

    // The scene element: "version", the members, the scene's own attributes, the saved animations,
    // "HiddenObjectGame"; read back in that order, the play states and the widgets only for a whole scene.
    virtual void SaveSceneElement(XmlElementRef scene);
    virtual void LoadSceneElement(XmlElementRef scene, bool sceneOnly);
    // Applies the scene's state to its widgets (on entry and on a whole load).
    virtual void RefreshVisuals() { RefreshObjectWidgets(); }

protected:
    // The scene's saved animations, in their saved order.
    virtual std::vector<SavedAnimation> SavedAnimations() { return {}; }
    // The end a saved animation without one of its own gets back when it is loaded running.
    virtual std::unique_ptr<ThxFunctorBase> SavedAnimationEnd(const std::string&) { return nullptr; }
    // The animation a saved one names (the animation manager's of its file).
    virtual AnimationContainer* SavedAnimationContainer(const char* file);
    // The saved animations' play states written, in their saved order.
    void SaveAnimations(XmlElementRef scene);
    // Whether the default reading of the play states restores the saved animation of that key (all).
    virtual bool RestoresSavedAnimation(const std::string&) { return true; }
    // The play states read back as a whole scene is loaded: every saved animation the scene restores, in
    // the saved order; a scene that brings some back in its own order or by its state reads its own.
    virtual void RestorePlayStates(XmlElementRef scene);
    // The scene's own attributes and children, after the members.
    virtual void WriteOwn(XmlElementRef) {}
    virtual void ReadOwn(XmlElementRef) {}

    using NumberRange = SavedNumberRange;
    static constexpr NumberRange Bits(int mask) { return {0, mask, NumberRange::Outside::Bits}; }
    // A number the scene starts over from the start value when the profile's lies outside low to high.
    static constexpr NumberRange StartsOver(int low, int high, int start)
    {
        return {low, high, NumberRange::Outside::StartsOver, start};
    }
    // A number that counts around low to high, as the scene's own steps do.
    static constexpr NumberRange Wraps(int low, int high) { return {low, high, NumberRange::Outside::Wraps}; }

    // A member saved under its own name, in the scene's order. A float is a time of the game clock,
    // saved as its whole seconds from now (0 for a time never set) and read back onto the clock. A
    // number names the values it may take, and is brought into them as it is read: a profile damaged on
    // disk or by hand never hands the scene a number its play has no place for.
    struct SavedMember {
        SavedMember(const char* n, bool* v) : name(n), value(v) {}
        SavedMember(const char* n, std::string* v) : name(n), value(v) {}
        SavedMember(const char* n, float* v) : name(n), value(v) {}
        SavedMember(const char* n, int* v, int low, int high) : name(n), value(v), range{low, high} {}
        SavedMember(const char* n, int* v, NumberRange r) : name(n), value(v), range(r) {}
        SavedMember(const char* n, int* v) = delete;

        const char* name;
        std::variant<bool*, int*, std::string*, float*> value;
        NumberRange range;
    };
    using MemberList = std::vector<SavedMember>;

    // The scene's saved members, in their saved order.
    virtual MemberList Members() { return {}; }
    // The members written by name (a flag "1" or "0"), and read back (missing: false, 0 brought into its
    // range, or ""). The read answers the names of the numbers the profile held outside their ranges.
    void WriteMembers(XmlElementRef scene);
    std::vector<std::string> ReadMembers(XmlElementRef scene);
    // The names of a member array's places, "<base><n>" from 0, kept for the scene's member lists.
    static const std::vector<std::string>& PlaceNames(const char* base, int count);
    // A saved member as other scenes ask for it by name: a flag or a number as it is, a time or a text 1
    // once set; 0 for a name the scene does not save.
    int MemberFlag(const char* key) const;

private:
    const SceneRow* m_sceneRow;
    std::vector<std::unique_ptr<TZoomFrameEnd>> m_frameEnds;
};

// The game's maker of one scene class, as the locations register them.
template <class Scene>
std::unique_ptr<TGameScreen> MakeScene()
{
    return std::make_unique<Scene>();
}

#pragma once
// The HUD's comment box: one line near the top in which scenes, hint makers and the hint manager
// speak to the player. It opens with an animation, closes by itself after 10 s of game time, and a
// press closes it once it has been open 2 s. It also runs the task window and the earth/clock button.
#include <memory>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "layout/hxRegisterCallback.h"


class THintWindow : public THintWindowInterface {
public:
    THintWindow();
    ~THintWindow() override;
    THintWindow(const THintWindow&) = delete;
    THintWindow& operator=(const THintWindow&) = delete;

    void ShowText(const char* text);
    void Update() override;
    void CloseOnClick() override;
    bool IsTaskShown() const override { return m_bTaskShown; }
    void Close();
    // Applies the fields to the box's widgets.
    void Restore();
    // Clears the fields as a load does (a scene's enter, before its layouts).
    void Clear();
    void ShowTaskWindow(const std::vector<std::string>& lines, bool numbered);
    void Save(XmlElementRef parent);
    void Load(XmlElementRef parent);

    // Named callbacks.
    void OnTutorialBack(void* info);
    void OnHintMapClick(void* info);
    void OnTaskCloseClick(void* info);
    // End callbacks.
    void OnCloseDone(void* info);
    void OnClockInEarthDone(void* info);

    bool bHintBoxVisible = false;
    bool m_bMap = false;
    // Run when the button turns to the earth; not owned.
    hxHeld<ThxFunctorBase> m_pMapCallback;
    std::string HintBoxText;
    float HintBoxTime = 0.0f;
    bool m_bTaskShown = false;

private:
    std::vector<hxCallbackRegistration> m_registered;
};

inline constexpr const char* kHintTopAnim = "screen\\hintwindow\\hint_top.xml";
inline constexpr const char* kHintTopBAnim = "screen\\hintwindow\\hint_topb.xml";
inline constexpr const char* kHintCenterAnim = "screen\\hintwindow\\hint_center.xml";
inline constexpr const char* kHintWindowLayout = "screen\\HintWindow\\layout.xml";
inline constexpr const char* kTaskLayout = "screen\\Task\\layout.xml";

// The game application's hint window, or null.
THintWindow* GameHintWindow();
// Shows the text in the game's hint window when there is one.
void ShowHintWindowText(const char* text);

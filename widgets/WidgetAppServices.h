#pragma once
// What the widget tree and its manager need of the application object: the cursor kind with the
// operation that applies it, and the mouse hooks that may take a press or release before any widget
// sees it. The application object derives from this and hands itself to its widget manager; it also
// points gWidgetApp at itself while it exists. Without an application (tests, tools) both stay null
// and the widgets work on their own: no cursor changes, no hooks.
//
// The controls need a little more of it: the dialog registry (dialogs kept by id, shown on the
// manager, modal ones on a modal layer of their own), one step of the main loop for dialogs that wait
// for their result, deferred deletion, the framework text table, the clipboard and a few switches.
// The registry is complete here; the loop, the deletion and the text table are the application's,
// and the defaults below only keep a program without a main loop working. The application is the
// button and dialog listener of its dialogs through this class, so it must not name those two
// interfaces as bases of its own again.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "widgets/ButtonListener.h"
#include "widgets/DialogListener.h"

namespace Vyrn {

class Dialog;
class Widget;
class WidgetManager;

// Button ids a dialog's first and second buttons reach the application's OnButtonPress and
// OnButtonRelease with: the dialog id plus these.
inline constexpr int32_t DIALOG_FIRST_BUTTON_OFFSET = 2000;
inline constexpr int32_t DIALOG_SECOND_BUTTON_OFFSET = 3000;

class WidgetAppServices : public ButtonListener, public DialogListener {
public:
    WidgetAppServices() = default;
    WidgetAppServices(const WidgetAppServices&) = delete;
    WidgetAppServices& operator=(const WidgetAppServices&) = delete;
    // Deletes what still waits for deferred deletion and the dialogs still registered.
    ~WidgetAppServices() override;

    // Shows the cursor of kind m_iCursorKind.
    virtual void ApplyCursor() = 0;
    // button 0 left, 1 right, 2 middle. True consumes the event: no widget sees it. The base
    // application answers false.
    virtual bool OnMouseDownHook(int x, int y, int button, int clickCount) = 0;
    virtual bool OnMouseUpHook(int x, int y, int button, int clickCount) = 0;
    // Told of every mouse move before the widgets.
    virtual void OnMouseMoveHook(int x, int y) = 0;

    // --- Main loop ---
    // One pass of message pumping and timed update and drawing; false once the application stops.
    // Without a main loop there is nothing to wait for: false.
    virtual bool PumpAndStep(bool* updated);
    // Deletes the widget once the current pass is over, so that no handler on the call stack is left
    // holding it. Here: at the next FlushDeferredDeletes or with this object.
    virtual void SafeDelete(Widget* widget);
    virtual void FlushDeferredDeletes();

    // --- Framework texts and clipboard ---
    // The framework text of the key; here always the default.
    virtual std::string GetString(const std::string& key, const std::string& defaultText);
    // Plain text in the game's code page; an empty or unreadable clipboard reads as "".
    virtual void SetClipboardText(const std::string& text);
    virtual std::string GetClipboardText();

    // --- Dialog registry ---
    // An application may hand out its own dialog class here.
    virtual Dialog* NewDialog(int id, bool modal, const std::string& title, const std::string& body,
                              const std::string& bottomText, int buttonSet);
    // Kills a dialog of the same id, then makes, registers and shows a new one.
    virtual Dialog* DoDialog(int id, bool modal, const std::string& title, const std::string& body,
                             const std::string& bottomText, int buttonSet);
    virtual Dialog* GetDialog(int id);
    // Registers and shows the dialog under the id, replacing (killing) one registered there. A
    // dialog without a size is laid out at half the application's width, a fifth down.
    virtual void AddDialog(int id, Dialog* dialog);
    virtual void AddDialog(Dialog* dialog);
    // False when nothing is registered under the id. Deletion is deferred (SafeDelete).
    virtual bool KillDialog(int id, bool removeWidget, bool deleteDialog);
    virtual bool KillDialog(int id);
    virtual bool KillDialog(Dialog* dialog);
    virtual int GetDialogCount();
    virtual void OnModalDialogOpened();
    virtual void OnModalDialogClosed();
    // First button (1000) to OnButtonPress / OnButtonRelease (dialog id + 2000), second (1001) to
    // dialog id + 3000.
    void OnDialogButtonPress(int dialogId, int buttonId) override;
    void OnDialogButtonRelease(int dialogId, int buttonId) override;

    // Cursor kinds 0 to 12; widgets set 11 on hover changes.
    int32_t m_iCursorKind = 0;

    // The application's manager, where dialogs are shown; may be null (dialogs are then only kept).
    WidgetManager* m_pWidgetManager = nullptr;
    // The drawing size.
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    // Edit fields also take the character codes 128 to 255.
    bool m_bAllowHighCharacters = true;
    // Running on a pen computer: edit fields would place the system caret for the input panel.
    bool m_bTabletPc = false;

    std::map<int32_t, Dialog*> m_mapDialogsById;
    std::list<Dialog*> m_lstDialogsInOrder;

protected:
    std::vector<Widget*> m_vPendingDeletes;
};

// The running application, or null.
extern WidgetAppServices* gWidgetApp;

} // namespace Vyrn

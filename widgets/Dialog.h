#pragma once
// The framework's own message window: a movable panel with a title line, a wrapped body text, an
// optional bottom line and up to two buttons, drawn from a nine-grid frame image or in plain colours
// with a drop shadow. The buttons are the dialog's siblings in the widget tree, kept just above it.
// The application keeps open dialogs in its registry (WidgetAppServices) and hears of their buttons.
//
// Colours: 0 title, 1 body, 2 bottom line, 3 and 4 the buttons' label and hovered label, 5 panel
// fill and 6 panel outline (without a frame image).
#include <climits>
#include <cstdint>
#include <string>

#include "widgets/ButtonListener.h"
#include "widgets/DialogButton.h"
#include "widgets/DialogListener.h"
#include "widgets/Widget.h"

namespace Vyrn {

class Font;
class Graphics;
class Image;

inline constexpr int32_t DIALOG_FIRST_BUTTON_ID = 1000;
inline constexpr int32_t DIALOG_SECOND_BUTTON_ID = 1001;
inline constexpr int32_t DIALOG_NO_RESULT = INT32_MAX;

// Button sets of the constructor.
inline constexpr int32_t DIALOG_BUTTONS_YES_NO = 1;
inline constexpr int32_t DIALOG_BUTTONS_OK_CANCEL = 2;
inline constexpr int32_t DIALOG_BUTTONS_FOOTER = 3; // one button labelled with the bottom text

// "YES", "NO", "OK", "CANCEL".
extern const std::string DialogButtonLabels[4];

class Dialog : public Widget, public ButtonListener {
public:
    Dialog(int id, bool modal, const std::string& title, const std::string& body, const std::string& bottomText,
           int buttonSet);
    ~Dialog() override;

    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void OnStackingChanged() override;
    // Colours 3 and 4 also become the buttons' colours 0 and 1.
    void SetColor(int index, const Color& color) override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    void OnMouseButtonUp(int x, int y, int button, int clickCount) override;
    void OnMouseDrag(int x, int y) override;

    virtual void SetButtonFont(Font* font);
    // Both keep a duplicate.
    virtual void SetTitleFont(Font* font);
    virtual void SetBodyFont(Font* font);
    virtual int GetPreferredHeight(int width);
    // Places the dialog and its buttons (in the parent's coordinates: they are siblings).
    virtual void SetBoundsAndLayout(int x, int y, int width, int height);
    virtual bool IsModal();
    // Runs the application's loop until a button gives a result, the dialog leaves the manager or
    // the application stops; with kill the dialog is then killed. DIALOG_NO_RESULT when none.
    virtual int WaitForResult(bool kill);

    void OnButtonPress(int id) override;
    void OnButtonRelease(int id) override;

    DialogListener* m_pNotify = nullptr;
    Image* m_pFrameImage = nullptr; // not owned
    DialogButton* m_pFirstButton = nullptr;  // owned
    DialogButton* m_pSecondButton = nullptr; // owned
    std::string m_strTitle;
    std::string m_strBottomText;
    std::string m_strBody;
    int32_t m_iButtonSet;
    Font* m_pTitleFont = nullptr; // owned; also the bottom line's
    Font* m_pBodyFont = nullptr;  // owned
    // 0 centre, 1 right, -1 left.
    int32_t m_iBodyAlign = 0;
    int32_t m_iBodyLineGap = 0;
    int32_t m_iButtonRowHeight = 24;
    // The background inside the dialog, and the content inside the background.
    Insets m_OuterMargins{0, 0, 0, 0};
    Insets m_InnerMargins{24, 24, 24, 24};
    int32_t m_iTitleGap = 10;
    bool m_bMoving = false;
    int32_t m_iGrabX = 0;
    int32_t m_iGrabY = 0;
    int32_t m_iDialogId;
    bool m_bModal;
    int32_t m_iResultId = DIALOG_NO_RESULT;
    int32_t m_iButtonGap = 8;
    int32_t m_iButtonInset = 0;

protected:
    void EnsureFonts();
    void ApplyMoveCursor();
};

} // namespace Vyrn

#pragma once
// The one-line text field: a byte string with a cursor and a selection anchor, drawn with a blinking
// two-pixel cursor; mouse and double-click word selection, keyboard editing with word-wise moves,
// copy, cut and paste through the clipboard, a one-step undo that swaps back and forth, limits by
// character count and pixel width, and an optional mask character for secret entries. Its
// EditListener is asked before keys, characters and whole edits take effect.
//
// Colours: 0 background, 1 border, 2 text, 3 cursor and selection highlight, 4 selected text.
// Control characters it acts on: 3 copy, 22 paste, 24 cut, 26 undo.
#include <cstdint>
#include <list>
#include <string>

#include "widgets/EditListener.h"
#include "widgets/Widget.h"

namespace Vyrn {

class Font;
class Graphics;

inline constexpr char EDIT_CHAR_COPY = 3;
inline constexpr char EDIT_CHAR_PASTE = 22;
inline constexpr char EDIT_CHAR_CUT = 24;
inline constexpr char EDIT_CHAR_UNDO = 26;

class EditWidget : public Widget {
public:
    // A second font that the text must also fit, with its own width limit (-1: the widget's).
    struct ExtraFont {
        Font* font;
        int32_t widthLimit;
    };

    explicit EditWidget(EditListener* listener);
    ~EditWidget() override;

    // A background that is not opaque redraws what shows through it.
    void SetDirty() override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(float x, float y, int width, int height) override;
    bool TakesFocusOnClick() override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    void OnKeyChar(char c) override;
    void OnKeyDown(int keyCode) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    void OnMouseButtonUp(int x, int y, int button, int clickCount) override;
    void OnMouseDrag(int x, int y) override;

    // The editing engine: a key code (with c 0) or a character (with key 0).
    virtual void ProcessKey(int keyCode, char c);
    virtual void SelectWordAtCursor();
    // Keeps duplicates of both; extraFont may be null.
    virtual void SetFont(Font* font, Font* extraFont);
    // Selects the whole new text; listeners are not asked.
    virtual void SetText(const std::string& text, bool resetScroll);
    // A to Z, a to z, 0 to 9 and underscore.
    virtual bool IsWordChar(char c);
    // The text index whose gap lies nearest to x.
    virtual int GetCharIndexAt(int x, int y);
    virtual void ScrollCursorIntoView(bool bigSteps);

    // What is drawn, copied and hit: the text, or the mask character once per character.
    const std::string& GetDisplayText();

    int32_t m_iEditId = 1;
    std::string m_strText;
    std::string m_strMaskedText;
    Font* m_pTextFont = nullptr; // owned
    std::list<ExtraFont> m_lstExtraFonts;
    EditListener* m_pEditOwner;
    bool m_bCursorShown = false;
    bool m_bFocusLookAlways = false;
    bool m_bWordSelectPending = false;
    int32_t m_iCursorPos = 0;
    int32_t m_iSelectionAnchor = -1; // -1: no selection
    int32_t m_iBlinkCounter = 0;
    int32_t m_iBlinkPeriod = 40;
    int32_t m_iFirstVisibleChar = 0;
    int32_t m_iMaxChars = -1;      // -1: no limit
    int32_t m_iMaxPixelWidth = -1; // -1: no limit
    char m_cMaskChar = 0;
    std::string m_strUndoText;
    int32_t m_iUndoCursor = 0;
    int32_t m_iUndoAnchor = 0;
    int32_t m_iLastEditPos = 0;
    bool m_bCentered = true;
    // A hint the owner puts in the field (the login's "Enter your name"), empty for none: while the
    // field holds exactly it, a click leaves all of it selected, so the first letter replaces it.
    std::string m_strPlaceholder;

protected:
    void EnsureFont();
    // Width of the first n characters of the display text.
    int PrefixWidth(int n);
    int TextLength() const { return static_cast<int>(m_strText.size()); }
    bool HasSelection() const { return m_iSelectionAnchor >= 0 && m_iSelectionAnchor != m_iCursorPos; }
    // Removes the selection; the cursor goes to its smaller end.
    void EraseSelection();
    // The first line of the clipboard, less what the font or the listener refuses.
    std::string TakeClipboardLine();
    void ApplyWidthLimits();
    // The whole placeholder selected while the field shows it.
    void KeepPlaceholderSelected();
};

} // namespace Vyrn

#pragma once
// The text list: one line per item, each with its own colour, a hover highlight that follows the
// mouse, a selected line and a fractional scroll position. Lists can be linked into a chain of
// columns (previous / next) that share their rows: adding, removing, sorting, selecting and hovering
// go through the whole chain. Sorting compares texts byte-wise, numbers zero-filled to a pad width.
//
// Colours: 0 background, 1 frame, 2 colour of each new line, 3 text of the hovered line, 4 the
// highlight bar, 5 text of the selected line.
#include <cstdint>
#include <string>
#include <vector>

#include "base/VyrnTypes.h"
#include "widgets/ListListener.h"
#include "widgets/ScrollListener.h"
#include "widgets/Widget.h"

namespace Vyrn {

class Font;
class Graphics;
class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener {
public:
    ListWidget();
    ~ListWidget() override;

    void OnRemovedFromManager(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void OnStackingChanged() override;
    void SetColor(int index, const Color& color) override;
    void Resize(float x, float y, int width, int height) override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    void OnMouseWheel(int delta) override;

    virtual std::string GetSortKey(int index);
    virtual void SortLines(bool ascending);
    // "" for an index that names no line.
    virtual std::string GetLine(int index);
    // Returns the new line's index; sorted inserts before the first greater text.
    virtual int AddLine(const std::string& text, bool sorted);
    virtual void SetLine(int index, const std::string& text);
    virtual int GetLineCount();
    virtual int GetLineIndex(const std::string& text);
    virtual void SetLineColorByText(const std::string& text, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    virtual void RemoveLine(int index);
    virtual void RemoveAll();
    virtual int GetOptimalWidth();
    virtual int GetOptimalHeight();
    virtual void SetSelect(int index);

    // Follows the scroll bar; passed on to the next column first.
    void OnScrollPosition(int id, double position) override;

    // The head of the column chain (the list without a previous column).
    ListWidget* GetChainHead();
    // The chain from its head, each list once.
    std::vector<ListWidget*> GetColumns();

    int32_t m_iListId = 1;
    Font* m_pLineFont = nullptr; // not owned
    ScrollbarWidget* m_pScrollBar = nullptr; // not owned
    // 0 left, 1 centred, anything else right.
    int32_t m_iLineAlign = 0;
    std::vector<std::string> m_vLines;
    std::vector<Color> m_vLineColors;
    double m_dScrollPos = 0.0;
    double m_dPageLines = 0.0;
    int32_t m_iHoverLine = -1;
    int32_t m_iSelectedLine = -1;
    ListListener* m_pListOwner = nullptr;
    ListWidget* m_pPrevColumn = nullptr;
    ListWidget* m_pNextColumn = nullptr;
    bool m_bSortNextColumnFirst = false;
    bool m_bDrawFrame = true;
    int32_t m_iSortPadWidth = 0;
    int32_t m_iLineHeight = -1; // -1: the font's height
    bool m_bHighlightHover = false;

protected:
    // The row pitch: the fixed line height, else the font's, else 10; never below 1.
    int LineHeight();
    void UpdateScrollMax();
};

} // namespace Vyrn

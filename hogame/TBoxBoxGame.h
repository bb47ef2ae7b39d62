#pragma once
// A sliding-block puzzle on the widgets of a puzzle layout. Each box is an invisible body widget and
// the picture the player drags; a box slides along one axis while the way from where the drag began
// is free of the other boxes and inside the play area. Goal boxes may leave the area; the puzzle is
// solved when every goal bar has been pushed into its range.
#include <memory>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "layout/hxRegisterCallback.h"

class hxWidget;
class TCursorInterface;

struct TBoxBoxItem {
    hxWidget* positionWidget = nullptr;
    hxWidget* visibleWidget = nullptr;
    int axis = 0; // 1 slides horizontally, 0 vertically, anything else stays put
    bool dragging = false;
    bool goal = false;
    float rangeStart = 0.0f;
    float rangeEnd = 0.0f;

    bool operator==(const TBoxBoxItem& other) const;
};

// Steps is the number of pieces every drag is cut into when its way is tested.
template <int Steps>
class TBoxBoxGame {
public:
    TBoxBoxGame();
    ~TBoxBoxGame();
    TBoxBoxGame(const TBoxBoxGame&) = delete;
    TBoxBoxGame& operator=(const TBoxBoxGame&) = delete;

    void AddBox(const std::string& positionName, const std::string& visibleName, int axis, bool movable);
    void AddGoal(const std::string& visibleName);
    void RemoveRockBox();
    void ClearCallbacks();
    // "TBoxBoxGame" under the given element.
    void Save(XmlElementRef parent);
    void Load(XmlElementRef parent);

    bool IsPlaceFree(float x, float y, float w, float h);
    bool IsSolved();
    TBoxBoxItem* FindBox(hxWidget* widget);

    void OnMouseDown(void* info);
    void OnMouseMove(void* info);
    void OnMouseUp(void* info);
    void OnMouseLeave(void* info);
    void SetCursorHandCallback(void* info);

    std::vector<TBoxBoxItem> m_boxes;
    std::vector<TBoxBoxItem> m_goals;
    int m_areaX = 0, m_areaY = 0, m_areaWidth = 0, m_areaHeight = 0;
    int m_grabX = 0, m_grabY = 0;
    float m_dragStartLeft = 0.0f, m_dragStartTop = 0.0f;
    std::string m_szOnMouseDown, m_szOnMouseMove, m_szOnMouseUp, m_szOnMouseEnter, m_szOnMouseLeave;
    // Run by name when solved; else the functor, which stays the owner's.
    std::string m_szSolvedCallback;
    ThxFunctorBase* m_pSolvedCallback = nullptr;
    TCursorInterface* m_pCursor = nullptr;

    static int gInstanceCounter;

private:
    void SolvedStep();
    void SetCursorKind(int kind);
    TBoxBoxItem* DraggedBox();

    std::vector<hxCallbackRegistration> m_callbacks;
};

extern template class TBoxBoxGame<6>;

#pragma once
// The cutting-torch trace of the plane's door: a widget over the door in zoom 1 that keeps every mouse
// position near the cutting line as a spot, and once every point of the line has a spot close by (checked
// at a button release) runs its named callback once. It follows the zoom's opening and closing in 0.5 s.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/hxLayerHooks.h"
#include "widgets/Widget.h"

class TCursorInterface;

class TDrawArea : public Vyrn::Widget {
public:
    // A spot in the widget's own coordinates.
    struct Point {
        int32_t y = 0;
        int32_t x = 0;
    };

    TDrawArea() = default;
    ~TDrawArea() override = default;

    // Sets the widget up for the scene: size, place, the cutting line from the torch's keys, the
    // callback and the closed point from "Target_Zoom1". A line of fewer than two records is logged.
    void Init();
    // The cutting line (layout coordinates); fewer than two records can never be covered.
    void SetPath(std::vector<AnimationPathPoint> path);
    void SetCallbackName(std::string name) { m_strCallback = std::move(name); }
    // Stores the point when it lies near the line and away from every stored spot.
    void AddPoint(int y, int x);
    bool IsPathCovered() const;
    // The place the widget shrinks to when the zoom closes.
    void SetClosedPoint(int x, int y)
    {
        m_iClosedX = x;
        m_iClosedY = y;
    }
    // The cursor whose kind the widget sets while the mouse is over it (may be null).
    void SetCursor(TCursorInterface* cursor) { m_pCursor = cursor; }
    // Starts the opening or closing transition now.
    void StartOpening();
    void StartClosing();

    void Update() override;
    void Draw(Vyrn::Graphics* g) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    void OnMouseButtonUp(int x, int y, int button, int clickCount) override;
    void OnMouseDrag(int x, int y) override;

    std::vector<Point> m_vPoints;
    std::unique_ptr<Point> m_pLastPoint;
    std::vector<AnimationPathPoint> m_vPath;
    std::string m_strCallback;
    int64_t m_liTransitionStart = 0;
    bool m_bOpening = false;
    bool m_bClosing = false;
    int32_t m_iOpenX = 0;
    int32_t m_iOpenY = 0;
    int32_t m_iClosedX = 0;
    int32_t m_iClosedY = 0;
    bool m_bDone = false;

private:
    // Twice the seconds since the transition started.
    float Elapsed() const;
    TCursorInterface* m_pCursor = nullptr;
};

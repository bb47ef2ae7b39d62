#pragma once
// The least a list needs of a scroll bar: a maximum, a page size and a value, reported back to its
// ScrollListener whenever the value changes. It draws nothing of its own; a game that wants a visible
// bar derives from it.
#include <cstdint>

#include "widgets/ScrollListener.h"
#include "widgets/Widget.h"

namespace Vyrn {

class ScrollbarWidget : public Widget {
public:
    ScrollbarWidget(int id, ScrollListener* listener);

    virtual void SetMaxValue(double maxValue);
    virtual void SetPageSize(double pageSize);
    // Clamped to 0 .. max - page size (0 when the page holds everything); the listener hears of
    // every change.
    virtual void SetValue(double value);
    virtual double GetValue();

    int32_t m_iScrollId;
    ScrollListener* m_pScrollListener;
    double m_dMaxValue = 0.0;
    double m_dPageSize = 0.0;
    double m_dValue = 0.0;
};

} // namespace Vyrn

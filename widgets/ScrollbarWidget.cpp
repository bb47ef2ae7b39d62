/*
 * Keeps a scroll value in range: both limit setters end in SetValue, which clamps, stores and
 * reports a change.
 */
#include "widgets/ScrollbarWidget.h"

#include <algorithm>

namespace Vyrn {

ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener) : m_iScrollId(id), m_pScrollListener(listener) {}

void ScrollbarWidget::SetMaxValue(double maxValue)
{
    m_dMaxValue = maxValue;
    SetValue(m_dValue);
}

void ScrollbarWidget::SetPageSize(double pageSize)
{
    m_dPageSize = pageSize;
    SetValue(m_dValue);
}

void ScrollbarWidget::SetValue(double value)
{
    // A maximum of 20 and a page of 5 allow 0 to 15; a page larger than the maximum leaves just 0.
    const double top = std::max(0.0, m_dMaxValue - m_dPageSize);
    value = std::clamp(value, 0.0, top);
    if (value == m_dValue)
        return;
    m_dValue = value;
    SetDirty();
    if (m_pScrollListener)
        m_pScrollListener->OnScrollPosition(m_iScrollId, m_dValue);
}

double ScrollbarWidget::GetValue() { return m_dValue; }

} // namespace Vyrn

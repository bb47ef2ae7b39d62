#pragma once
// The application the layout fuzz targets run the layout layer under: a widget manager of its own and
// widgets deleted only when the target says (Flush), after each input.
#include <cstdint>
#include <vector>

#include "layout/LayoutAppServices.h"
#include "widgets/WidgetManager.h"

namespace fuzz {

class LayoutFuzzApp : public Vyrn::LayoutAppServices {
public:
    explicit LayoutFuzzApp(int32_t width = 1024) : m_iWidth(width) {}
    Vyrn::WidgetManager* GetWidgetManager() override { return &m_manager; }
    void SafeDelete(Vyrn::Widget* widget) override { m_pending.push_back(widget); }
    int32_t GetAppWidth() override { return m_iWidth; }
    int32_t GetAppHeight() override { return 768; }
    int32_t GetAppPlayWidth() override { return 1024; }
    void* GetMainWindowHandle() override { return nullptr; }
    void Flush()
    {
        while (!m_pending.empty()) {
            std::vector<Vyrn::Widget*> pending;
            pending.swap(m_pending);
            for (Vyrn::Widget* w : pending)
                delete w;
        }
    }
    int32_t m_iWidth;
    Vyrn::WidgetManager m_manager{nullptr};
    std::vector<Vyrn::Widget*> m_pending;
};

} // namespace fuzz

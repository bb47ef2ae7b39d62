#include "hogame/TZoomScreenFrame.h"

#include "layout/hxRegisterCallback.h"

int TZoomScreenFrame::gInstanceCounter = 0;

TZoomScreenFrame::TZoomScreenFrame(const std::string& frameLayoutFile, const std::string& closeFieldName,
                                   const std::string& closeButtonName, const std::string& frameWidgetName)
    : m_strFrameLayout(frameLayoutFile), m_strCloseField(closeFieldName), m_strCloseButton(closeButtonName),
      m_strFrameWidget(frameWidgetName), m_iInstance(++gInstanceCounter)
{
}

TZoomScreenFrame::TZoomScreenFrame(TZoomFrameKind kind)
    : TZoomScreenFrame(kind == TZoomFrameKind::Zoom ? "screen\\zoomframe\\layout.xml" : "screen\\miniZoomFrame\\layout.xml",
                       "", "", "")
{
}

TZoomScreenFrame::~TZoomScreenFrame() = default;

void TZoomScreenFrame::SetAnimationFiles(const std::string&, const std::string&, const std::string&) {}
void TZoomScreenFrame::SetHoverCallbacks() {}
void TZoomScreenFrame::SetTarget(std::string) {}
void TZoomScreenFrame::SetContentLayout(const std::string&) {}
void TZoomScreenFrame::AddWidget(const std::string&) {}
void TZoomScreenFrame::Open() {}
void TZoomScreenFrame::Close() {}
void TZoomScreenFrame::SetCloseCallback(const std::string&) {}
void TZoomScreenFrame::RestoreCloseCallback() {}
void TZoomScreenFrame::ClearCloseCallback() {}
void TZoomScreenFrame::CloseSolved() {}
void TZoomScreenFrame::Hide() {}
void TZoomScreenFrame::StopTailParticles() {}
void TZoomScreenFrame::Update() {}
void TZoomScreenFrame::ReleaseRunningTween() {}
void TZoomScreenFrame::OnCloseButtonMouseEnter(void*) {}
void TZoomScreenFrame::OnCloseButtonMouseLeave(void*) {}
void TZoomScreenFrame::OnFieldMouseEnter(void*) {}
void TZoomScreenFrame::OnFieldMouseLeave(void*) {}
void TZoomScreenFrame::OnOpenFinished(void*) {}
void TZoomScreenFrame::OnCloseFinished(void*) {}
void TZoomScreenFrame::OnTailFinished(void*) {}
const hxWidgetSet* TZoomScreenFrame::GetContentWidgets() const { return nullptr; }
float TZoomScreenFrame::GetTargetScreenX() const { return m_fTargetX; }

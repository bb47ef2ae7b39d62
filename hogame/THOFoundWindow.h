#pragma once
// The window of the scenery objects found: up to four pictures in a row over a background and an OK
// button that closes it and lets the scene go on. While it is open the rest of the game waits.
#include <memory>
#include <string>
#include <vector>

#include "hogame/GameInterfaces.h"
#include "layout/hxRegisterCallback.h"

class THOFoundWindow : public TFoundWindowInterface {
public:
    THOFoundWindow();
    ~THOFoundWindow() override;
    THOFoundWindow(const THOFoundWindow&) = delete;
    THOFoundWindow& operator=(const THOFoundWindow&) = delete;

    // Shows the pictures of the named inventory widgets; the close callback (may be null) becomes the
    // window's, run once on OK and then freed.
    void Show(const std::vector<std::string>& names, std::unique_ptr<ThxFunctorBase> onClose);
    void OnOkClick(void* info);
    void OnOkMouseEnter(void* info);
    void OnOkMouseLeave(void* info);
    bool IsShown() const override { return m_bShown; }

    bool m_bShown = false;
    std::unique_ptr<ThxFunctorBase> m_pOnClose;
    TInventoryInterface* m_pInventory = nullptr;

private:
    std::vector<hxCallbackRegistration> m_registered;
};

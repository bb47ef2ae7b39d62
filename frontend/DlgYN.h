#pragma once
// The yes/no question over whatever screen is current: delete a player, exit the game, or show the
// tutorial. The answer's callback runs after the dialog has closed.
#include <memory>
#include <string>
#include <vector>

#include "hogame/GameInterfaces.h"
#include "layout/hxRegisterCallback.h"

class TDlgYN : public TDlgYNInterface {
public:
    TDlgYN();
    ~TDlgYN() override;

    void Show(int kind, const std::string& text, ThxFunctorBase* onYes, ThxFunctorBase* onNo) override;
    void OnYes(void* info);
    void OnNo(void* info);

    // 0 delete a player, 1 exit the game, 2 tutorial.
    int m_iKind = 0;
    // The callers' callbacks of the question shown last; never deleted here, and gone when their
    // owner drops them.
    hxHeld<ThxFunctorBase> m_pOnYes;
    hxHeld<ThxFunctorBase> m_pOnNo;

private:
    void Answer(ThxFunctorBase* callback);
    void OnYesEnter(void*);
    void OnYesLeave(void*);
    void OnNoEnter(void*);
    void OnNoLeave(void*);

    std::vector<hxCallbackRegistration> m_callbacks;
};

#pragma once
// What a dialog tells its owner about its buttons: the dialog's id and the button's id.
namespace Vyrn {

class DialogListener {
public:
    virtual ~DialogListener() = default;

    virtual void OnDialogButtonPress(int dialogId, int buttonId)
    {
        (void)dialogId;
        (void)buttonId;
    }
    virtual void OnDialogButtonRelease(int dialogId, int buttonId)
    {
        (void)dialogId;
        (void)buttonId;
    }
};

} // namespace Vyrn

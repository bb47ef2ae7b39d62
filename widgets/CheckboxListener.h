#pragma once
// What a check box tells its owner: its new state after a press.
namespace Vyrn {

class CheckboxListener {
public:
    virtual ~CheckboxListener() = default;

    virtual void OnCheckboxChanged(int id, bool state)
    {
        (void)id;
        (void)state;
    }
};

} // namespace Vyrn

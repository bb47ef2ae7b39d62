#pragma once
// What a button tells its owner. The owner hands itself and an id to the button; the id comes back
// with every call so one owner can serve many buttons.
namespace Vyrn {

class ButtonListener {
public:
    virtual ~ButtonListener() = default;

    // A press with its click count (2 for a double click); by default just a press.
    virtual void OnButtonPressCount(int id, int clickCount)
    {
        (void)clickCount;
        OnButtonPress(id);
    }
    virtual void OnButtonPress(int id) { (void)id; }
    // The click: released over the button.
    virtual void OnButtonRelease(int id) { (void)id; }
    // Every update while the button is held down and the mouse is over it.
    virtual void OnButtonDownTick(int id) { (void)id; }
    virtual void OnButtonMouseEnter(int id) { (void)id; }
    virtual void OnButtonMouseLeave(int id) { (void)id; }
    virtual void OnButtonMouseMove(int id, int x, int y)
    {
        (void)id;
        (void)x;
        (void)y;
    }
};

} // namespace Vyrn

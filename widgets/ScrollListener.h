#pragma once
// What a scroll bar tells its owner: the new position.
namespace Vyrn {

class ScrollListener {
public:
    virtual ~ScrollListener() = default;

    virtual void OnScrollPosition(int id, double position)
    {
        (void)id;
        (void)position;
    }
};

} // namespace Vyrn

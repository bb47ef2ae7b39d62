#pragma once
// What a slider tells its owner: the new value, 0.0 to 1.0.
namespace Vyrn {

class SliderListener {
public:
    virtual ~SliderListener() = default;

    virtual void OnSliderValue(int id, double value)
    {
        (void)id;
        (void)value;
    }
};

} // namespace Vyrn

#pragma once
// Base of the display interface: lets the application hold its display without knowing its kind.

namespace Vyrn {

class NativeDisplay {
public:
    virtual ~NativeDisplay() = default;
};

} // namespace Vyrn

#pragma once
// What an edit field tells and asks its owner. The Allow questions come before the field acts on a
// key, a typed character or a changed text; false refuses it. By default everything goes through.
#include <string>

namespace Vyrn {

class EditListener {
public:
    virtual ~EditListener() = default;

    // Return was pressed.
    virtual void OnEditText(int id, const std::string& text)
    {
        (void)id;
        (void)text;
    }
    virtual bool AllowEditKey(int id, int keyCode)
    {
        (void)id;
        (void)keyCode;
        return true;
    }
    virtual bool AllowEditChar(int id, char c)
    {
        (void)id;
        (void)c;
        return true;
    }
    virtual bool AllowEditText(int id, const std::string& newText)
    {
        (void)id;
        (void)newText;
        return true;
    }
};

} // namespace Vyrn

#pragma once
// What a list tells its owner: clicks on a line, its removal from the screen, and hover changes
// (-1 is no line).
namespace Vyrn {

class ListListener {
public:
    virtual ~ListListener() = default;

    virtual void OnListClicked(int id, int line, int clickCount)
    {
        (void)id;
        (void)line;
        (void)clickCount;
    }
    virtual void OnListClosed(int id) { (void)id; }
    virtual void OnListHoverChanged(int id, int oldLine, int newLine)
    {
        (void)id;
        (void)oldLine;
        (void)newLine;
    }
};

} // namespace Vyrn

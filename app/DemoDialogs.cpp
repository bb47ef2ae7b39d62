// The marker list and the jump-to-time dialog of a playback (keys "L" and "J"): both set the
// fast-forward target. They are modal: the game stands still while one is open, and since a playback
// hands no live input to the game, the dialog takes the window's input itself.
#include "app/DemoDialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/VyrnAppBase.h"
#include "core/VyrnUtil.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Registry.h"
#include "render/SysFont.h"
#include "widgets/Dialog.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"
#include "widgets/WidgetManager.h"

namespace Vyrn {

// Keeps the order of the markers, so a row number in the list widget is also an index into this
// vector; MarkerChooser depends on that.
std::vector<DemoMarkerLine> DemoMarkerLines(const std::list<DemoMarker>& markers, int currentUpdate, int demoLength,
                                            int frameTime)
{
    std::vector<DemoMarkerLine> lines;
    for (const DemoMarker& marker : markers) {
        // A marker at exactly the current update counts as passed, the same strict rule
        // ChooseDemoMarker applies.
        if (marker.update <= currentUpdate)
            continue;
        // Widened to 64 bits before the multiplication so a long demo cannot overflow. With a
        // length of 10000, a marker at 4000 and a frame time of 10, 6000 * 10 / 1000 gives 60
        // seconds, shown as 00:01:00.
        const int s = static_cast<int>(static_cast<int64_t>(demoLength - marker.update) * frameTime / 1000);
        lines.push_back({FormatString("%s (%02d:%02d:%02d)", marker.name.c_str(), s / 3600, (s / 60) % 60, s % 60),
                         marker.update});
    }
    return lines;
}

// Folds the pieces from left to right, each one multiplying what came before by 60: "1:02:03" goes
// 1, 62, 3723.
int DemoJumpSeconds(const std::string& text)
{
    int64_t seconds = 0;
    size_t i = 0;
    // With i equal to the size, find gives npos and end becomes the size, so the piece is empty
    // and the loop ends. An empty text therefore gives 0, and "1:" stays 1 instead of becoming 60.
    while (i <= text.size()) {
        const size_t end = std::min(text.find(':', i), text.size());
        // Empty pieces between two ':' are skipped, as strtok skips them.
        if (end > i)
            seconds = seconds * 60 + std::atoi(text.substr(i, end - i).c_str());
        // Bounded after every piece, so the next multiplication by 60 fits in 64 bits however many
        // pieces the text has.
        seconds = std::clamp<int64_t>(seconds, -(int64_t{1} << 40), int64_t{1} << 40);
        i = end + 1;
    }
    return static_cast<int>(std::clamp<int64_t>(seconds, INT32_MIN / 2, INT32_MAX / 2));
}

namespace {

// The dialog's own key: opened, never created, and not part of a demo.
std::string JumpTimeKey(const std::string& regKey)
{
    return "SOFTWARE\\" + RemoveTrailingSlash(regKey);
}

} // namespace

// Gives an empty text when the key cannot be opened or the value cannot be read; the dialog then
// starts with an empty field.
std::string VyrnAppBase::ReadDemoJumpTime()
{
    plat::HKEY key = nullptr;
    if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, JumpTimeKey(m_strRegKey), &key) != plat::ERROR_SUCCESS)
        return std::string();
    // Room for the terminator however long the stored text is.
    char buffer[1001] = {};
    uint32_t size = 1000;
    uint32_t type = 0;
    std::string text;
    if (plat::RegQueryValue(key, "DemoJumpTime", &type, buffer, &size) == plat::ERROR_SUCCESS) {
        // The query gets size by address, so it is bounded again before it serves as an index; the
        // last of the 1001 bytes is the furthest it can reach.
        buffer[std::min<uint32_t>(size, 1000)] = 0;
        text = buffer;
    }
    plat::RegCloseKey(key);
    return text;
}

// Remembers the typed text for the next time, then sets the fast-forward target. A key that cannot
// be opened skips only the remembering, and the jump is still made.
void VyrnAppBase::JumpToDemoTime(const std::string& typed)
{
    // Cut well below the 1000 bytes ReadDemoJumpTime asks for, so what is stored here can be read
    // back whole.
    const std::string text = typed.substr(0, 500);
    plat::HKEY key = nullptr;
    if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, JumpTimeKey(m_strRegKey), &key) == plat::ERROR_SUCCESS) {
        // The size of a REG_SZ value includes its terminator, hence the extra byte.
        plat::RegSetValue(key, "DemoJumpTime", plat::REG_SZ, text.c_str(), static_cast<uint32_t>(text.size() + 1));
        plat::RegCloseKey(key);
    }
    // Divides below, so a frame time that is not set must not reach it as zero.
    const int frameTime = m_iFrameTime > 0 ? m_iFrameTime : 10;
    // Counted back from the end, with one second added to the typed time. For a length of 30000, a
    // frame time of 10 and "1:30", 91 * 1000 / 10 is 9100 updates, so the target is 20900.
    m_iFastForwardUpdate =
        static_cast<int>(m_iDemoLength - (static_cast<int64_t>(DemoJumpSeconds(text)) + 1) * 1000 / frameTime);
}

// A playback only runs forward: an update already reached leaves the earlier target as it was.
void VyrnAppBase::ChooseDemoMarker(int update)
{
    if (update > m_iUpdateCount)
        m_iFastForwardUpdate = update;
}

namespace {

constexpr int kMarkerDialogId = 0x44454D4F; // the dialogs' own ids, apart from the game's
constexpr int kJumpDialogId = 0x44454D50;

// The marker list: a double click on a marker still ahead chooses it.
class MarkerChooser : public ListListener {
public:
    MarkerChooser(VyrnAppBase& app, std::vector<DemoMarkerLine> lines) : m_app(app), m_lines(std::move(lines)) {}
    void OnListClicked(int, int line, int clickCount) override
    {
        // Both ends are checked because the line number comes from the widget and is used as an
        // index right after.
        if (clickCount != 2 || line < 0 || static_cast<size_t>(line) >= m_lines.size())
            return;
        if (m_lines[static_cast<size_t>(line)].update > m_app.m_iUpdateCount) {
            m_app.ChooseDemoMarker(m_lines[static_cast<size_t>(line)].update);
            m_done = true;
        }
    }
    VyrnAppBase& m_app;
    std::vector<DemoMarkerLine> m_lines;
    // The click arrives in the middle of RunDemoDialog's input loop, so the chooser only raises
    // this flag; the loop polls it through its finished callback and closes the dialog itself.
    bool m_done = false;
};

// Enter in the time field is the default button.
class JumpField : public EditListener {
public:
    // The text passed in is ignored: ShowDemoJumpToTime reads it from the edit field once the loop
    // has ended.
    void OnEditText(int, const std::string&) override { m_entered = true; }
    bool m_entered = false;
};

} // namespace

// Runs a nested message loop until the dialog has a result, finished() holds, the player cancels
// or the application shuts down. True means the first button ended it; an end through finished()
// alone gives false, so callers look at their own flag. The dialog and controls stay the caller's
// and are detached again before the return.
bool VyrnAppBase::RunDemoDialog(Dialog* dialog, const std::vector<Widget*>& controls, const std::function<bool()>& finished)
{
    WidgetManager* wm = m_pWidgetManager;
    if (!wm)
        return false;
    // While this is set, both Show functions return -1, so a message handled inside the loop
    // cannot open a second dialog over this one.
    m_bDemoDialogOpen = true;
    AddDialog(dialog->m_iDialogId, dialog);
    for (Widget* control : controls)
        wm->AddChild(control);
    if (!controls.empty())
        wm->SetFocus(controls.front());
    wm->SetTreeDirty();
    bool cancelled = false;
    while (!m_bShutdown && !cancelled && dialog->m_iResultId == DIALOG_NO_RESULT && !finished()) {
        OnDemoDialogPass();
        plat::MSG msg;
        while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
        }
        // A playback hands no live input to the game: the dialog takes it here.
        while (!m_lstQueuedInput.empty() && !cancelled) {
            // Copied first and popped only after the close test, which is what leaves a WM_CLOSE
            // at the front of the queue.
            const QueuedMessage q = m_lstQueuedInput.front();
            if (q.message == plat::WM_CLOSE) {
                cancelled = true; // the close stays queued for the main loop
                break;
            }
            m_lstQueuedInput.pop_front();
            // The range ends at the middle button, so wheel messages lie outside it and are
            // dropped. Middle button messages only move the pointer.
            if (q.message >= plat::WM_MOUSEFIRST && q.message <= plat::WM_MBUTTONUP) {
                int x = plat::GetXLParam(q.lParam);
                int y = plat::GetYLParam(q.lParam);
                wm->MapMousePoint(x, y);
                // The move goes first, so the widgets know the position before a press or release
                // arrives there.
                wm->HandleMouseMove(x, y);
                switch (q.message) {
                // The last argument is 1 for the left button, 2 for its double click and -1 for
                // the right button.
                case plat::WM_LBUTTONDOWN: wm->HandleMouseDown(x, y, 1); break;
                case plat::WM_LBUTTONDBLCLK: wm->HandleMouseDown(x, y, 2); break;
                case plat::WM_LBUTTONUP: wm->HandleMouseUp(x, y, 1); break;
                case plat::WM_RBUTTONDOWN: wm->HandleMouseDown(x, y, -1); break;
                case plat::WM_RBUTTONUP: wm->HandleMouseUp(x, y, -1); break;
                default: break;
                }
            } else if (q.message == plat::WM_KEYDOWN && q.wParam == plat::VK_ESCAPE) {
                // Taken before the widgets see the key, so a control with the focus cannot swallow
                // Escape.
                cancelled = true;
            } else if (q.message == plat::WM_KEYDOWN) {
                wm->HandleKeyDown(static_cast<int>(q.wParam));
            } else if (q.message == plat::WM_KEYUP) {
                wm->HandleKeyUp(static_cast<int>(q.wParam));
            } else if (q.message == plat::WM_CHAR) {
                wm->HandleKeyChar(static_cast<char>(static_cast<uint8_t>(q.wParam)));
            }
        }
        // The input just handled may have ended the dialog; testing here saves one more draw and
        // sleep.
        if (cancelled || dialog->m_iResultId != DIALOG_NO_RESULT || finished())
            break;
        // The game stands still: nothing is updated, the dialog is drawn over it.
        for (Widget* control : controls)
            control->Update();
        if (wm->DrawScreen())
            RedrawScreen(nullptr);
        plat::Sleep(static_cast<uint32_t>(m_iFrameTime > 0 ? m_iFrameTime : 10));
    }
    // Every way out of the loop comes through here. The controls and the dialog are locals of the
    // caller, so none may stay registered after the return.
    for (Widget* control : controls)
        wm->RemoveChild(control);
    KillDialog(dialog->m_iDialogId, true, false);
    wm->SetTreeDirty();
    m_bDemoDialogOpen = false;
    ResetFrameTimer();
    return !cancelled && dialog->m_iResultId == DIALOG_FIRST_BUTTON_ID;
}

// Returns -1 when a dialog is already open, otherwise 0. The font is declared first and so
// destroyed last, after the dialog and list that point to it.
int VyrnAppBase::ShowDemoMarkerList()
{
    if (m_bDemoDialogOpen)
        return -1;
    SysFont font;
    font.Init(this, "Tahoma", 8, 0, false, false, false, true);
    Dialog dialog(kMarkerDialogId, true, "Marker List", "", "", 0);
    dialog.SetTitleFont(&font);
    const int width = 300;
    const int height = 300;
    dialog.SetBoundsAndLayout((m_iWidth - width) / 2, (m_iHeight - height) / 2, width, height);
    MarkerChooser chooser(*this, DemoMarkerLines(m_lstDemoMarkers, m_iUpdateCount, m_iDemoLength, m_iFrameTime));
    ListWidget list;
    list.m_pLineFont = &font;
    list.m_pListOwner = &chooser;
    // Placed relative to the dialog. On a 640 x 480 screen the dialog starts at (170, 90), so the
    // list starts at (180, 130) and measures 280 x 250, leaving 10 pixels below it.
    list.Resize(static_cast<float>(dialog.m_fX + 10), static_cast<float>(dialog.m_fY + 40), width - 20, height - 50);
    for (const DemoMarkerLine& line : chooser.m_lines)
        list.AddLine(line.text, false);
    // The result is not needed: a double click has already set the target through the chooser.
    RunDemoDialog(&dialog, {&list}, [&chooser] { return chooser.m_done; });
    return 0;
}

// Returns like ShowDemoMarkerList, also when the player cancels; the target changes only after OK
// or Enter.
int VyrnAppBase::ShowDemoJumpToTime()
{
    if (m_bDemoDialogOpen)
        return -1;
    SysFont font;
    font.Init(this, "Tahoma", 8, 0, false, false, false, true);
    Dialog dialog(kJumpDialogId, true, "Jump To Time", "", "", DIALOG_BUTTONS_OK_CANCEL);
    dialog.SetTitleFont(&font);
    dialog.SetButtonFont(&font);
    const int width = 300;
    const int height = 130;
    dialog.SetBoundsAndLayout((m_iWidth - width) / 2, (m_iHeight - height) / 2, width, height);
    JumpField field;
    EditWidget edit(&field);
    edit.SetFont(&font, nullptr);
    edit.Resize(static_cast<float>(dialog.m_fX + 24), static_cast<float>(dialog.m_fY + 44), width - 48, 22);
    const std::string last = ReadDemoJumpTime();
    edit.SetText(last, true);
    // Enter ends the loop through the callback without a button result, so RunDemoDialog returns
    // false for it and the field's flag has to be asked as well.
    const bool ok = RunDemoDialog(&dialog, {&edit}, [&field] { return field.m_entered; }) || field.m_entered;
    if (ok)
        JumpToDemoTime(edit.m_strText);
    return 0;
}

} // namespace Vyrn

// Demo recording and playback: everything that reaches the game from outside becomes a small record
// tied to the update count at which it arrived; a playback carries the records out at the same
// counts instead of the live input, so that the same updates see the same input.
#include "app/VyrnAppBase.h"
#include "core/MersenneTwister.h"
#include "platform/FileSystem.h"
#include "platform/MessageQueue.h"
#include "platform/Thread.h"
#include "widgets/WidgetManager.h"

namespace Vyrn {

namespace {

// Record kinds: short commands take one bit, long ones five.
enum : int {
    // A short command has a single bit for its kind, so these two values use up the whole range.
    kShortMouseDelta = 0,
    kShortMouseButton = 1,
};
enum : int {
    // These numbers are written into the demo stream as they stand, so changing one would make
    // existing recordings play back wrongly. Five bits allow 0 to 31.
    kLongMouseTo = 0,
    kLongActivate = 1,
    kLongSize = 2,
    kLongKeyDown = 3,
    kLongKeyUp = 4,
    kLongChar = 5,
    kLongClose = 6,
    kLongMouseEnter = 7,
    kLongMouseLeave = 8,
    kLongLoadingDone = 9,
    kLongRegistryRead = 11,
    kLongRegistryWrite = 12,
    kLongPassValue = 18,
    kLongWheel = 21,
    kLongDisplay = 23,
    // Carries no input. It only moves the record time forward when the gap to the next record is
    // too long for the four-bit delta.
    kLongFiller = 31,
};

// Every record takes at least this many bits; fewer left are the padding of the last byte.
constexpr int kSmallestRecordBits = 10;

} // namespace

// ---- The file ----

bool VyrnAppBase::OpenDemoFile(std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(plat::ToSystemPath(m_strDemoFileName), bytes)) {
        error = "Demo file not found: " + m_strDemoFileName;
        return false;
    }
    DemoFileContents contents;
    const bool ok = ParseDemoFile(bytes, m_strProductVersion, contents, error);
    // The seed is also taken over when parsing fails after a version number has been read, so the
    // random generator is seeded from the file even though no playback follows.
    if (contents.version != 0 || ok) {
        m_iRandomSeed = contents.seed;
        gMersenneTwister.Seed(m_iRandomSeed);
    }
    if (!ok)
        return false;
    m_lstDemoMarkers = std::move(contents.markers);
    m_iDemoLength = contents.length;
    m_DemoBuffer.Clear();
    m_DemoBuffer.WriteBytes(contents.stream.data(), static_cast<int>(contents.stream.size()));
    // Writing and reading share one buffer, so the read position goes back to the first bit before
    // playback starts.
    m_DemoBuffer.m_readBitPos = 0;
    return true;
}

void VyrnAppBase::SaveDemoFile()
{
    if (!m_bRecordingDemo)
        return;
    // The update count at the time of saving is stored along with the seed, the markers and the
    // recorded stream.
    const std::vector<uint8_t> bytes =
        BuildDemoFile(m_iRandomSeed, m_strProductVersion, m_lstDemoMarkers, m_iUpdateCount, m_DemoBuffer);
    // Nothing to report: a file that cannot be written is simply missing.
    plat::WriteFileAtomic(plat::ToSystemPath(m_strDemoFileName), bytes.data(), bytes.size());
}

// ---- Record headers ----

void VyrnAppBase::WriteDemoTimeDelta()
{
    // The delta has four bits, 0 to 15, so longer gaps are bridged by filler records of 15
    // updates. A gap of 40 becomes two fillers and a final delta of 10, and a gap of exactly 15
    // needs none.
    while (m_iUpdateCount - m_iDemoRecordUpdate > 15) {
        m_DemoBuffer.WriteNumBits(15, 4);
        m_DemoBuffer.WriteNumBits(0, 1);
        m_DemoBuffer.WriteNumBits(kLongFiller, 5);
        m_iDemoRecordUpdate += 15;
    }
    m_DemoBuffer.WriteNumBits(m_iUpdateCount - m_iDemoRecordUpdate, 4);
    // Later deltas count from here. The caller must write the kind flag and the command straight
    // after, since the reader expects them next.
    m_iDemoRecordUpdate = m_iUpdateCount;
}

// Reads one header and tells whether it is due at the current update. A header that is not due
// stays in the members, marked unused, so that it is not read from the stream a second time.
bool VyrnAppBase::ReadDemoTimeDelta()
{
    m_iDemoRecordUpdate += m_DemoBuffer.ReadNumBits(4, false);
    m_bDemoShortCommand = m_DemoBuffer.ReadNumBits(1, false) == 1;
    // The flag bit before it decides the width: one bit for a short command, five for a long one.
    m_iDemoCommand = m_DemoBuffer.ReadNumBits(m_bDemoShortCommand ? 1 : 5, false);
    m_bDemoRecordUsed = false;
    return m_iUpdateCount == m_iDemoRecordUpdate;
}

namespace {

// A value record is read by whoever asks for the value: the header first unless it is already in.
void BeginValueRecord(VyrnAppBase& app)
{
    // PlayDemoStep may have read this header already and left it for a later update, in which case
    // the payload is next in the stream. Neither the kind nor the due time is checked here, so a
    // playback must ask for its values in the order in which they were recorded.
    if (app.m_bDemoRecordUsed)
        app.ReadDemoTimeDelta();
    app.m_bDemoRecordUsed = true;
}

// Writes 10 bits: delta, a 0 for "long", and the command. The caller adds the payload right after,
// in the widths its reader uses.
void StartLongRecord(VyrnAppBase& app, int command)
{
    app.WriteDemoTimeDelta();
    app.m_DemoBuffer.WriteNumBits(0, 1);
    app.m_DemoBuffer.WriteNumBits(command, 5);
}

// The short header takes 6 bits, which pays off for the frequent mouse records.
void StartShortRecord(VyrnAppBase& app, int command)
{
    app.WriteDemoTimeDelta();
    app.m_DemoBuffer.WriteNumBits(1, 1);
    app.m_DemoBuffer.WriteNumBits(command, 1);
}

// Whole bytes still in the stream: a recorded size never reaches past them.
uint32_t DemoBytesLeft(const Buffer& buffer)
{
    // Comes out negative if the reader has run past the end, which counts as nothing left. With 20
    // bits remaining the answer is 2 whole bytes.
    const int32_t bits = buffer.m_dataBitSize - buffer.m_readBitPos;
    return bits > 0 ? static_cast<uint32_t>(bits / 8) : 0;
}

// As an unsigned number a negative recorded size becomes a huge one, which the callers then cut
// down to DemoBytesLeft.
uint32_t ReadU32(Buffer& buffer) { return static_cast<uint32_t>(buffer.ReadLong()); }

} // namespace

// ---- Values passed through the demo ----

void VyrnAppBase::DemoPassValue(Buffer& value)
{
    // Once a close is requested the stream is neither read nor written, and the caller keeps the
    // value it passed in.
    if (m_bCloseRequested)
        return;
    // In a playback the recorded bytes replace the caller's value, in a recording the value is
    // copied to the stream, and otherwise it passes through unchanged. The same call can therefore
    // stand in all three situations.
    if (m_bPlayingDemo) {
        BeginValueRecord(*this);
        uint32_t count = ReadU32(m_DemoBuffer);
        if (count > DemoBytesLeft(m_DemoBuffer))
            count = DemoBytesLeft(m_DemoBuffer);
        value.Clear();
        for (uint32_t i = 0; i < count; ++i)
            value.WriteByte(m_DemoBuffer.ReadByte());
        value.m_readBitPos = 0;
    } else if (m_bRecordingDemo) {
        StartLongRecord(*this, kLongPassValue);
        // Rounds up to whole bytes, so a value of 9 bits is stored as 2 bytes and its last bit is
        // not lost.
        const int32_t count = (value.m_dataBitSize + 7) / 8;
        m_DemoBuffer.WriteLong(count);
        m_DemoBuffer.WriteBytes(value.m_data.data(), count);
    }
}

void VyrnAppBase::DemoPassString(std::string& value)
{
    Buffer pass;
    pass.WriteString(value);
    DemoPassValue(pass);
    // Only a playback refills and rewinds the buffer in DemoPassValue. Rewinding here as well
    // makes the read below start at the first byte in every mode.
    pass.m_readBitPos = 0;
    value = pass.ReadString();
    // A recorded length never reaches past the bytes the record holds.
    const size_t held = pass.m_data.size() >= 2 ? pass.m_data.size() - 2 : 0;
    // Two bytes of the buffer don't count as text: with 10 bytes held the string is cut to at most
    // 8 characters, and with fewer than 2 it becomes empty.
    if (value.size() > held)
        value.resize(held);
}

void VyrnAppBase::DemoPassBool(bool& value)
{
    Buffer pass;
    pass.WriteByte(value ? 1 : 0);
    DemoPassValue(pass);
    pass.m_readBitPos = 0;
    // Any nonzero byte counts as true. Outside a playback this simply gives back the byte written
    // above.
    value = pass.ReadByte() != 0;
}

// ---- The registry's answers ----

void VyrnAppBase::WriteDemoRegistryRead(bool found, uint32_t type, const void* data, uint32_t size)
{
    if (!m_bRecordingDemo || m_bCloseRequested)
        return;
    StartLongRecord(*this, kLongRegistryRead);
    // A value that was not found takes this one bit and nothing more. ReadDemoRegistryRead stops
    // at the same point, so the two must change together.
    m_DemoBuffer.WriteNumBits(found ? 1 : 0, 1);
    if (!found)
        return;
    m_DemoBuffer.WriteLong(static_cast<int>(type));
    m_DemoBuffer.WriteLong(static_cast<int>(size));
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Without data, zeros are written in its place, so that the number of bytes always matches the
    // size stored before them.
    for (uint32_t i = 0; i < size; ++i)
        m_DemoBuffer.WriteByte(bytes ? bytes[i] : 0);
}

bool VyrnAppBase::ReadDemoRegistryRead(uint32_t* type, void* data, uint32_t* size)
{
    if (m_bCloseRequested)
        return false;
    BeginValueRecord(*this);
    if (m_DemoBuffer.ReadNumBits(1, false) == 0)
        return false;
    const uint32_t recordedType = ReadU32(m_DemoBuffer);
    uint32_t recordedSize = ReadU32(m_DemoBuffer);
    if (recordedSize > DemoBytesLeft(m_DemoBuffer))
        recordedSize = DemoBytesLeft(m_DemoBuffer);
    // On entry *size is the capacity of the caller's buffer, and on return it holds the recorded
    // size. Without a size pointer the room is 0 and no byte is copied.
    const uint32_t room = size ? *size : 0;
    auto* out = static_cast<uint8_t*>(data);
    // The whole value leaves the stream even when the caller's buffer takes only part of it.
    for (uint32_t i = 0; i < recordedSize; ++i) {
        const uint8_t b = m_DemoBuffer.ReadByte();
        if (out && i < room)
            out[i] = b;
    }
    if (type)
        *type = recordedType;
    if (size)
        *size = recordedSize;
    // Succeeds for a pure size query without a buffer, or when everything fitted. With room for 4
    // bytes and 10 recorded, the first 4 are copied, *size becomes 10 and the result is false.
    return !out || recordedSize <= room;
}

void VyrnAppBase::WriteDemoRegistryWrite(bool ok)
{
    if (!m_bRecordingDemo || m_bCloseRequested)
        return;
    StartLongRecord(*this, kLongRegistryWrite);
    m_DemoBuffer.WriteNumBits(ok ? 1 : 0, 1);
}

bool VyrnAppBase::ReadDemoRegistryWrite()
{
    // After a close request a registry write is reported as successful, whereas
    // ReadDemoRegistryRead reports a value as not found.
    if (m_bCloseRequested)
        return true;
    BeginValueRecord(*this);
    return m_DemoBuffer.ReadNumBits(1, false) != 0;
}

// ---- Records of the recording ----

void VyrnAppBase::WriteDemoInputRecord(const QueuedMessage& msg)
{
    if (!m_bRecordingDemo)
        return;
    // Only activation and close depend on this. The other messages are recorded whichever window
    // they were sent to.
    const bool mainWindow = msg.hWnd == m_hWnd;
    switch (msg.message) {
    case plat::WM_ACTIVATEAPP:
        if (mainWindow) {
            StartLongRecord(*this, kLongActivate);
            m_DemoBuffer.WriteNumBits(msg.wParam != 0 ? 1 : 0, 1);
        }
        return;
    case plat::WM_CLOSE:
        if (mainWindow)
            StartLongRecord(*this, kLongClose);
        return;
    case plat::WM_SIZE:
        StartLongRecord(*this, kLongSize);
        // Only whether the window is minimized is kept, not its new size, because the playback
        // branch needs no more than that.
        m_DemoBuffer.WriteNumBits(msg.wParam == plat::SIZE_MINIMIZED ? 1 : 0, 8);
        return;
    case plat::WM_KEYDOWN:
    case plat::WM_SYSKEYDOWN:
        // Alt+Enter switches the screen mode and never reaches the game: the display record that
        // follows is what a playback needs of it.
        if (msg.message == plat::WM_SYSKEYDOWN && msg.wParam == plat::VK_RETURN && !m_bForceFullScreen &&
            !m_bColorDepthFailed)
            return;
        StartLongRecord(*this, kLongKeyDown);
        m_DemoBuffer.WriteNumBits(static_cast<int>(msg.wParam & 0xFF), 8);
        return;
    case plat::WM_KEYUP:
    case plat::WM_SYSKEYUP:
        StartLongRecord(*this, kLongKeyUp);
        m_DemoBuffer.WriteNumBits(static_cast<int>(msg.wParam & 0xFF), 8);
        return;
    case plat::WM_CHAR:
        StartLongRecord(*this, kLongChar);
        // This bit announces an 8-bit character. The reader takes 16 bits when it is 1.
        m_DemoBuffer.WriteNumBits(0, 1);
        m_DemoBuffer.WriteNumBits(static_cast<int>(msg.wParam & 0xFF), 8);
        return;
    case plat::WM_MOUSEWHEEL:
        StartLongRecord(*this, kLongWheel);
        // Stored in whole wheel steps, not raw units: a delta of 240 becomes 2 and -120 becomes
        // -1. The playback reads the 8 bits as signed to get the direction back.
        m_DemoBuffer.WriteNumBits(plat::GetWheelDeltaWParam(msg.wParam) / plat::WHEEL_DELTA, 8);
        return;
    default:
        break;
    }
    if (msg.message < plat::WM_MOUSEFIRST || msg.message > plat::WM_MBUTTONUP)
        return;
    const int x = plat::GetXLParam(msg.lParam);
    const int y = plat::GetYLParam(msg.lParam);
    // The distance is measured from the last recorded position, which the playback tracks in the
    // same two members. Both sides must update them at the same records or the cursor would drift.
    const int dx = x - m_iDemoMouseX;
    const int dy = y - m_iDemoMouseY;
    // Every mouse message reaches the widgets as a move before anything else, also one that stays
    // where the last one was: each gets its position record, so that a playback moves as often.
    if (dx >= -31 && dx <= 31 && dy >= -31 && dy <= 31 && (dx != 0 || dy != 0)) {
        // Small moves take 18 bits instead of the 34 of an absolute position. From 100, 100 to
        // 110, 95 the record holds 10 and -5, each in 6 signed bits.
        StartShortRecord(*this, kShortMouseDelta);
        m_DemoBuffer.WriteNumBits(dx, 6);
        m_DemoBuffer.WriteNumBits(dy, 6);
    } else {
        // Taken for far moves and also for a move of zero. The coordinates are read back unsigned,
        // so 12 bits cover 0 to 4095.
        StartLongRecord(*this, kLongMouseTo);
        m_DemoBuffer.WriteNumBits(x, 12);
        m_DemoBuffer.WriteNumBits(y, 12);
    }
    // Stays -1 for a plain move, which then gets no button record.
    int down = -1;
    // Names the button and the clicks in one number: 1 and 2 are a single and a double left click,
    // -1 and -2 the same for the right button, and 3 is the middle one. All fit the signed 3-bit
    // range of -4 to 3.
    int count = 0;
    switch (msg.message) {
    case plat::WM_LBUTTONDOWN: down = 1; count = 1; break;
    case plat::WM_LBUTTONUP: down = 0; count = 1; break;
    case plat::WM_LBUTTONDBLCLK: down = 1; count = 2; break;
    case plat::WM_RBUTTONDOWN: down = 1; count = -1; break;
    case plat::WM_RBUTTONUP: down = 0; count = -1; break;
    case plat::WM_RBUTTONDBLCLK: down = 1; count = -2; break;
    case plat::WM_MBUTTONDOWN: down = 1; count = 3; break;
    case plat::WM_MBUTTONUP: down = 0; count = 3; break;
    default: break;
    }
    if (down >= 0) {
        // Follows the position record of the same message, so its time delta is 0 and the playback
        // has moved the mouse to the right place before it presses or releases.
        StartShortRecord(*this, kShortMouseButton);
        m_DemoBuffer.WriteNumBits(down, 1);
        m_DemoBuffer.WriteNumBits(count, 3);
    }
    m_iDemoMouseX = x;
    m_iDemoMouseY = y;
}

void VyrnAppBase::WriteDemoMouseInsideRecord(bool inside)
{
    if (m_bRecordingDemo)
        StartLongRecord(*this, inside ? kLongMouseEnter : kLongMouseLeave);
}

void VyrnAppBase::WriteDemoLoadingRecord()
{
    // In a playback this record sets m_bDemoLoadingDone, which DemoUpdateGate waits for before it
    // reports that loading has ended.
    if (m_bRecordingDemo)
        StartLongRecord(*this, kLongLoadingDone);
}

void VyrnAppBase::WriteDemoDisplayRecord()
{
    if (!m_bRecordingDemo)
        return;
    StartLongRecord(*this, kLongDisplay);
    // Both fields take 8 bits here, in this order, and are read in two places:
    // TakeDemoDisplayRecord and the display case of PlayDemoStep. A change of layout must be made
    // in all three.
    m_DemoBuffer.WriteNumBits(m_bWindowed ? 1 : 0, 8);
    m_DemoBuffer.WriteNumBits(m_iRefreshRate, 8);
}

void VyrnAppBase::TakeDemoDisplayRecord()
{
    // For a caller that needs the display state at this very point, while PlayDemoStep applies
    // such a record when it meets one in its own loop.
    BeginValueRecord(*this);
    m_bWindowed = m_DemoBuffer.ReadNumBits(8, false) != 0;
    m_iRefreshRate = m_DemoBuffer.ReadNumBits(8, false);
}

// ---- Playback ----

void VyrnAppBase::PlayDemoStep()
{
    if (!m_bPlayingDemo || m_bShutdown)
        return;
    WidgetManager* wm = m_pWidgetManager;
    // A replayed position reaches the widgets as live input does: mapped from the window.
    const auto mapped = [this, wm](int& x, int& y) {
        // The mapping works on copies. The members must stay in window coordinates, because the
        // next mouse delta is added to them.
        x = m_iDemoMouseX;
        y = m_iDemoMouseY;
        wm->MapMousePoint(x, y);
    };
    // Carries out records until the next one belongs to a later update. With records at updates 7,
    // 7 and 9, the step at 7 runs two, reads the header of the third and leaves it waiting for
    // update 9.
    while (m_iUpdateCount == m_iDemoRecordUpdate) {
        // An unused header is carried out without reading another. Otherwise the rest of the
        // stream must hold at least 10 bits: a bare long header takes 4 + 1 + 5, and a button
        // record 4 + 1 + 1 + 1 + 3.
        if (m_bDemoRecordUsed) {
            // The end of the stream: the game stands still here.
            if (m_DemoBuffer.m_dataBitSize - m_DemoBuffer.m_readBitPos < kSmallestRecordBits)
                return;
            if (!ReadDemoTimeDelta())
                return; // due later
        }
        // Marked before the record is carried out, because a handler below may itself ask for a
        // recorded value. BeginValueRecord then reads the next header instead of taking this one
        // again. For the same reason each case reads its whole payload before it calls a handler.
        m_bDemoRecordUsed = true;
        int x = 0;
        int y = 0;
        if (m_bDemoShortCommand) {
            if (m_iDemoCommand == kShortMouseDelta) {
                // Read as signed, since a move can go left or up.
                m_iDemoMouseX += m_DemoBuffer.ReadNumBits(6, true);
                m_iDemoMouseY += m_DemoBuffer.ReadNumBits(6, true);
                if (wm) {
                    mapped(x, y);
                    wm->HandleMouseMove(x, y);
                }
            } else {
                const bool down = m_DemoBuffer.ReadNumBits(1, false) == 1;
                const int count = m_DemoBuffer.ReadNumBits(3, true);
                if (wm) {
                    mapped(x, y);
                    if (down)
                        wm->HandleMouseDown(x, y, count);
                    else
                        wm->HandleMouseUp(x, y, count);
                }
            }
        } else {
            switch (m_iDemoCommand) {
            case kLongMouseTo:
                m_iDemoMouseX = m_DemoBuffer.ReadNumBits(12, false);
                m_iDemoMouseY = m_DemoBuffer.ReadNumBits(12, false);
                if (wm) {
                    mapped(x, y);
                    wm->HandleMouseMove(x, y);
                }
                break;
            case kLongActivate:
                m_bActive = m_DemoBuffer.ReadNumBits(1, false) == 1;
                UpdateActiveState();
                if (m_bActive && !m_bWindowed && wm)
                    wm->SetTreeDirty();
                if (m_bUrlPending && !m_bActive)
                    OnUrlOpened(m_strPendingUrl);
                break;
            case kLongSize: {
                const bool minimized = m_DemoBuffer.ReadNumBits(8, false) != 0;
                // Sound is muted or unmuted only when the state really changes, so a repeated size
                // record does not mute twice. UpdateActiveState below runs either way.
                if (!m_bShutdown && minimized != m_bMinimized) {
                    m_bMinimized = minimized;
                    if (minimized) {
                        Mute(true);
                    } else {
                        Unmute(true);
                        if (wm)
                            wm->SetTreeDirty();
                    }
                }
                UpdateActiveState();
                break;
            }
            case kLongKeyDown: {
                const int key = m_DemoBuffer.ReadNumBits(8, false);
                if (wm)
                    wm->HandleKeyDown(key);
                break;
            }
            case kLongKeyUp: {
                const int key = m_DemoBuffer.ReadNumBits(8, false);
                if (wm)
                    wm->HandleKeyUp(key);
                break;
            }
            case kLongChar: {
                // The full width is read even though only the low byte is handed on. Otherwise the
                // next record would start at the wrong bit.
                const bool wide = m_DemoBuffer.ReadNumBits(1, false) == 1;
                const int code = m_DemoBuffer.ReadNumBits(wide ? 16 : 8, false);
                if (wm)
                    wm->HandleKeyChar(static_cast<char>(code & 0xFF));
                break;
            }
            case kLongClose:
                // As the live close: from here on nothing more is taken from the stream.
                m_bCloseRequested = true;
                Shutdown();
                break;
            case kLongMouseEnter:
                m_bMouseInWindow = true;
                ApplyCursor();
                break;
            case kLongMouseLeave:
                if (wm) {
                    wm->m_iLastInputUpdate = wm->m_iUpdateCount;
                    wm->m_bMouseInside = false;
                    // The exit is passed on only if the mouse was over a widget.
                    if (wm->m_pOverWidget)
                        wm->HandleMouseExit();
                }
                m_bMouseInWindow = false;
                ApplyCursor();
                break;
            case kLongLoadingDone:
                // Only notes that the recording had finished loading by this update.
                // DemoUpdateGate does the actual switch once the live loading is finished too.
                m_bDemoLoadingDone = true;
                break;
            case kLongWheel: {
                const int steps = m_DemoBuffer.ReadNumBits(8, true);
                if (wm)
                    wm->HandleMouseWheel(steps);
                break;
            }
            case kLongDisplay:
                m_bWindowed = m_DemoBuffer.ReadNumBits(8, false) != 0;
                m_iRefreshRate = m_DemoBuffer.ReadNumBits(8, false);
                break;
            default:
                break; // fillers and records read by their own readers carry nothing out here
            }
        }
        if (m_bShutdown)
            return;
    }
}

// Tells whether the next update may start. PlayDemoStep has to run before it, since that is what
// moves m_iDemoRecordUpdate past the current update. At the end of the stream the two stay equal,
// so the gate remains shut.
bool VyrnAppBase::DemoUpdateGate()
{
    // Needs both the live loading and the recorded end. If loading is quicker than in the
    // recording, its end goes unnoticed until the record arrives; if it is slower, the check below
    // holds back updates until it is done.
    if (m_bLoadingDone && !m_bLoadingNoticed && m_bDemoLoadingDone) {
        m_bLoadingNoticed = true;
        plat::SetThreadPriority(plat::THREAD_PRIORITY_NORMAL);
        m_bLoadingWait = false;
        OnLoadingCompleted();
    }
    // The loading end is noticed at the same update as in the recording.
    if (m_bLoadingNoticed != m_bDemoLoadingDone)
        return false;
    // Every record due now is carried out before the update starts.
    return m_iUpdateCount != m_iDemoRecordUpdate;
}

void VyrnAppBase::OnDemoPlaybackKey(int character)
{
    // What is typed into a playback's dialog is the dialog's.
    if (m_bDemoDialogOpen)
        return;
    // Jumps to a point a given time before the end. With a length of 20000 updates of 10 ms, key 6
    // gives 20000 - 60000 / 10 = 14000. A frame time of zero or less is taken as 10 ms, which
    // avoids a division by zero.
    const auto target = [this](int ms) {
        m_iFastForwardUpdate = m_iDemoLength - ms / (m_iFrameTime > 0 ? m_iFrameTime : 10);
    };
    switch (character) {
    // The factors of plus and minus cancel out, so one press of each returns to about the same
    // speed, and the equals key sets exactly 1.0.
    case '+': m_dTimeScale *= 1.5; break;
    case '-': m_dTimeScale *= 2.0 / 3.0; break;
    case '=': m_dTimeScale = 1.0; break;
    case 'P':
    case 'p':
        m_bPaused = !m_bPaused;
        ResetFrameTimer();
        break;
    case 'N':
    case 'n':
        // Advances by a single update and asks for a redraw.
        m_iFastForwardUpdate = m_iUpdateCount + 1;
        m_bFastForwardRedraw = true;
        break;
    case 'M':
    case 'm': m_bFastForwardToEnd = true; break;
    case 'L':
    case 'l': ShowDemoMarkerList(); break;
    case 'J':
    case 'j': ShowDemoJumpToTime(); break;
    case 'S':
    case 's': ToggleDemoSound(); break;
    case '0': m_iFastForwardUpdate = m_iDemoLength; break;
    case '4': target(120000); break;
    case '5': target(90000); break;
    case '6': target(60000); break;
    case '7': target(30000); break;
    case '8': target(10000); break;
    case '9': target(5000); break;
    default: break;
    }
}

void VyrnAppBase::ToggleDemoSound()
{
    // Music and effects are switched separately: a volume of 0 is brought back to its saved level,
    // and any other is saved and silenced.
    if (GetMusicVolume() == 0.0) {
        SetMusicVolume(m_dDemoSavedMusicVolume);
    } else {
        // Saved before the volume is set to 0, so that the next press has a level to return to.
        m_dDemoSavedMusicVolume = m_dMusicVolume;
        SetMusicVolume(0.0);
    }
    if (GetSfxVolume() == 0.0) {
        SetSfxVolume(m_dDemoSavedSfxVolume);
    } else {
        m_dDemoSavedSfxVolume = m_dSfxVolume;
        SetSfxVolume(0.0);
    }
}

} // namespace Vyrn

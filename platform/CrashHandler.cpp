/*
 * Appends a text report to a file when a fatal signal arrives, then lets that signal end the
 * process. InstallCrashHandler stores the path, readies backtrace and a separate stack, and
 * registers OnCrash last, so the handler finds everything in place. It shares only fixed buffers
 * and two atomic slot numbers with the setters, and its own formatting uses stack buffers and
 * write, since the crash may have struck inside the heap or stdio.
 */
#include "platform/CrashHandler.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace plat {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

// Two slots for each text, so a new text is written aside and then published by one atomic store:
// the handler never reads a half-written text.
char gPath[2][1024];
char gNote[2][2048];
// -1 means that no text has been set yet; otherwise the index of the published slot.
std::atomic<int> gPathSlot{-1};
std::atomic<int> gNoteSlot{-1};

void WriteText(int fd, const char* text)
{
    size_t len = strlen(text);
    while (len > 0) {
        // write may take only part of the text, so the loop goes on with the rest and gives up on
        // an error.
        const ssize_t n = write(fd, text, len);
        if (n <= 0)
            return;
        text += n;
        len -= static_cast<size_t>(n);
    }
}

void WriteNumber(int fd, long value)
{
    char buffer[24];
    char* p = buffer + sizeof buffer;
    *--p = '\0';
    const bool negative = value < 0;
    // Negating as unsigned avoids the overflow that the smallest long would cause.
    unsigned long v = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // The digits are filled in from the end backwards; do-while makes 0 print as "0".
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (negative)
        *--p = '-';
    WriteText(fd, p);
}

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGABRT: return "SIGABRT (abort)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGBUS: return "SIGBUS (bus error)";
    default: return "signal";
    }
}

void OnCrash(int sig, siginfo_t* info, void*)
{
    const int errnoSaved = errno;
    const int pathSlot = gPathSlot.load();
    if (pathSlot >= 0) {
        // O_APPEND keeps earlier reports in the file.
        const int fd = open(gPath[pathSlot], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            WriteText(fd, "=== Crash report ===\nSignal: ");
            WriteNumber(fd, sig);
            WriteText(fd, " ");
            WriteText(fd, SignalName(sig));
            WriteText(fd, "\nProcess: ");
            WriteNumber(fd, getpid());
            if (info) {
                WriteText(fd, "\nCode: ");
                WriteNumber(fd, info->si_code);
            }
            WriteText(fd, "\n");
            const int noteSlot = gNoteSlot.load();
            if (noteSlot >= 0) {
                WriteText(fd, gNote[noteSlot]);
                WriteText(fd, "\n");
            }
            WriteText(fd, "Backtrace:\n");
            void* frames[64];
            const int count = backtrace(frames, 64);
            backtrace_symbols_fd(frames, count, fd);
            WriteText(fd, "=== End of report ===\n");
            close(fd);
        }
    }
    // Hand the signal back to its default action: re-raised, it ends the process as it would have.
    struct sigaction dfl;
    memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    // This must come before raise, or the signal would enter OnCrash again.
    sigaction(sig, &dfl, nullptr);
    errno = errnoSaved;
    raise(sig);
}

} // namespace

bool InstallCrashHandler(std::string_view reportPath)
{
    if (reportPath.empty() || reportPath.size() >= sizeof gPath[0])
        return false;
    // Takes the slot not in use: 0 at first, then 1, then 0 again.
    const int slot = gPathSlot.load() == 0 ? 1 : 0;
    memcpy(gPath[slot], reportPath.data(), reportPath.size());
    gPath[slot][reportPath.size()] = '\0';
    gPathSlot = slot;

    // backtrace() loads its unwinder on first use, which is not safe inside a handler: do it now.
    void* warm[2];
    backtrace(warm, 2);

    static char* altStack = nullptr;
    if (!altStack) {
        // After a stack overflow the normal stack has no room for the handler. The block is never
        // freed, because the system keeps using it.
        const size_t size = 64 * 1024;
        altStack = new char[size];
        stack_t ss{};
        ss.ss_sp = altStack;
        ss.ss_size = size;
        sigaltstack(&ss, nullptr);
    }

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = OnCrash;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    bool ok = true;
    // sigaction stands left of &&, so the remaining signals are still registered after one fails.
    for (const int sig : kSignals)
        ok = sigaction(sig, &sa, nullptr) == 0 && ok;
    return ok;
}

void SetCrashReportNote(std::string_view note)
{
    const int slot = gNoteSlot.load() == 0 ? 1 : 0;
    // A longer note is cut to 2047 bytes, leaving room for the terminator.
    const size_t n = std::min(note.size(), sizeof gNote[0] - 1);
    memcpy(gNote[slot], note.data(), n);
    gNote[slot][n] = '\0';
    gNoteSlot = slot;
}

} // namespace plat

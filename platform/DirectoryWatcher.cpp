/*
 * Turns inotify events for a folder tree into WatchEvent reports. Start opens an inotify
 * descriptor and an eventfd, puts the first watches in place and launches a thread; Run waits
 * there on both descriptors and hands the records to HandleEvent, which reports files and adds or
 * drops watches as folders come and go. inotify names only the entry inside a watched folder, so
 * the map from watch descriptor to relative path supplies the rest. Stop signals the eventfd,
 * joins the thread and only then closes the descriptors.
 */
#include "platform/DirectoryWatcher.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat {

namespace {

// Written, closed after writing, renamed in or out, made, and the folder itself going away.
constexpr uint32_t kWatchMask = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

// The root's relative path is empty, so its children get no leading slash: "" and "a.txt" give
// "a.txt", "maps" and "a.txt" give "maps/a.txt".
std::string JoinRelative(const std::string& folder, const char* name)
{
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

} // namespace

struct DirectoryWatcher::State {
    int notifyFd = -1;
    int stopFd = -1;
    int rootWatch = -1;
    std::string root;
    ChangeFn onChange;
    // Watch descriptor to the folder's path relative to the root ("" for the root). Only the thread
    // touches it once Start has returned.
    std::unordered_map<int, std::string> folders;
    // Files made or written to since they were last reported. A file opened for writing and closed
    // untouched (readers that open read-write do) is not a change.
    std::unordered_set<std::string> written;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> watchingBelow{false};

    // Needs the thread joined or never started, since it closes the descriptors Run polls and
    // clears the map it reads. The reset values let the same State be started again.
    void CloseHandles()
    {
        if (notifyFd >= 0)
            close(notifyFd);
        if (stopFd >= 0)
            close(stopFd);
        notifyFd = -1;
        stopFd = -1;
        folders.clear();
        written.clear();
        rootWatch = -1;
        watchingBelow = false;
    }

    // Watches the folder and everything below it. With report, files already inside are announced:
    // they may have been written before the watch was in place.
    int AddTree(const std::string& relative, bool report)
    {
        // The watch goes in before the folder is listed: an entry made in between shows up as an
        // event, in the listing, or in both. Listing first would leave a gap in which it shows in
        // neither.
        const int watch = AddWatch(relative);
        if (watch >= 0)
            AddBelow(relative, report);
        return watch;
    }

    int AddWatch(const std::string& relative)
    {
        const std::string path = relative.empty() ? root : root + "/" + relative;
        // inotify hands back the same descriptor for a folder it already watches, so adding one
        // twice only overwrites its path in the map. The mask makes the call fail for anything but
        // a real folder, symbolic links included.
        const int watch = inotify_add_watch(notifyFd, path.c_str(), kWatchMask);
        if (watch >= 0)
            folders[watch] = relative;
        return watch;
    }

    // Watches every folder below a watched one.
    void AddBelow(const std::string& relative, bool report)
    {
        const std::string path = relative.empty() ? root : root + "/" + relative;
        DIR* dir = opendir(path.c_str());
        if (!dir)
            return;
        // Children are collected and the handle closed before descending, so a deep tree holds one
        // open folder at a time. Symbolic links count as neither folder nor regular file here and
        // are passed over, which also rules out loops.
        std::vector<std::pair<std::string, bool>> children;
        while (dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            bool isDir = entry->d_type == DT_DIR;
            bool isFile = entry->d_type == DT_REG;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat info {};
                if (lstat((path + "/" + entry->d_name).c_str(), &info) == 0) {
                    isDir = S_ISDIR(info.st_mode);
                    isFile = S_ISREG(info.st_mode);
                }
            }
            if (isDir || (isFile && report))
                children.emplace_back(JoinRelative(relative, entry->d_name), isDir);
        }
        closedir(dir);
        for (const auto& [child, isDir] : children) {
            if (isDir)
                AddTree(child, report);
            else
                onChange(WatchEvent::FileChanged, child);
        }
    }

    // Forgets the folder and every folder below it (moved away: their paths no longer hold).
    void RemoveTree(const std::string& relative)
    {
        // The slash keeps neighbours apart: removing "maps" drops "maps" and "maps/day" but leaves
        // "maps2".
        const std::string prefix = relative + "/";
        for (auto it = folders.begin(); it != folders.end();) {
            if (it->second == relative || it->second.compare(0, prefix.size(), prefix) == 0) {
                // The kernel answers with an IN_IGNORED event; by the time it is read the
                // descriptor is out of the map, so HandleEvent drops it as unknown.
                inotify_rm_watch(notifyFd, it->first);
                it = folders.erase(it);
            } else {
                ++it;
            }
        }
    }

    // False when the watch is over.
    bool HandleEvent(const inotify_event& event)
    {
        // An overflow record carries descriptor -1, so it must be handled before the look-up,
        // which would discard it.
        if (event.mask & IN_Q_OVERFLOW) {
            written.clear();
            onChange(WatchEvent::Overflow, std::string());
            return true;
        }
        const auto found = folders.find(event.wd);
        if (found == folders.end())
            return true;
        // Losing the root ends the watch; a lost subfolder only gives up its map entry, once
        // IN_IGNORED arrives.
        if (event.wd == rootWatch && (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)))
            return false;
        if (event.mask & IN_IGNORED) {
            folders.erase(found);
            return true;
        }
        if (event.len == 0 || event.name[0] == '\0')
            return true;
        const std::string relative = JoinRelative(found->second, event.name);
        if (event.mask & IN_ISDIR) {
            if (event.mask & (IN_CREATE | IN_MOVED_TO))
                AddTree(relative, true);
            else if (event.mask & IN_MOVED_FROM)
                RemoveTree(relative);
        } else if (event.mask & (IN_CREATE | IN_MODIFY)) {
            // Only a mark: a file written ten times and then closed is in the set once and is
            // reported once, at IN_CLOSE_WRITE.
            written.insert(relative);
        } else if (event.mask & IN_MOVED_TO) {
            // A rename into place is reported at once. Dropping the mark keeps a later close
            // without new writes from reporting the same path again.
            written.erase(relative);
            onChange(WatchEvent::FileChanged, relative);
        } else if ((event.mask & IN_CLOSE_WRITE) && written.erase(relative) != 0) {
            onChange(WatchEvent::FileChanged, relative);
        }
        return true;
    }

    void Run()
    {
        alignas(inotify_event) char buffer[16384];
        bool watching = true;
        while (watching) {
            pollfd fds[2] = {{notifyFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            // Checked before the events, so a requested stop ends the thread without an Ended
            // event even when changes are waiting.
            if (fds[1].revents != 0) {
                running = false;
                return;
            }
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
                break;
            while (watching) {
                const ssize_t got = read(notifyFd, buffer, sizeof buffer);
                if (got < 0 && (errno == EAGAIN || errno == EINTR))
                    break;
                if (got <= 0) {
                    watching = false;
                    break;
                }
                for (ssize_t at = 0; at < got && watching;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    watching = HandleEvent(*event);
                    // Records vary in length: event->len counts the name with its padding, so the
                    // next header starts right behind it.
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
        }
        onChange(WatchEvent::Ended, std::string());
        running = false;
    }
};

DirectoryWatcher::DirectoryWatcher() : m_state(std::make_unique<State>()) {}

DirectoryWatcher::~DirectoryWatcher() { Stop(); }

bool DirectoryWatcher::Start(const std::string& folder, ChangeFn onChange, bool belowBeforeReturning)
{
    State& s = *m_state;
    if (s.running)
        return false;
    Stop(); // a watch that ended by itself is joined and closed first
    if (!onChange)
        return false;
    s.root = folder;
    while (s.root.size() > 1 && s.root.back() == '/')
        s.root.pop_back();
    s.onChange = std::move(onChange);
    s.notifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    s.stopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s.notifyFd < 0 || s.stopFd < 0) {
        s.CloseHandles();
        return false;
    }
    s.rootWatch = belowBeforeReturning ? s.AddTree(std::string(), false) : s.AddWatch(std::string());
    if (s.rootWatch < 0) {
        s.CloseHandles();
        return false;
    }
    // Set before the thread exists: set afterwards, it could overwrite the false left by a thread
    // that had already ended.
    s.running = true;
    s.watchingBelow = belowBeforeReturning;
    try {
        s.thread = std::thread([&s, belowBeforeReturning] {
            if (!belowBeforeReturning) {
                s.AddBelow(std::string(), false);
                s.watchingBelow = true;
            }
            s.Run();
        });
    } catch (...) {
        s.running = false;
        s.CloseHandles();
        return false;
    }
    return true;
}

void DirectoryWatcher::Stop()
{
    State& s = *m_state;
    if (s.thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(s.stopFd, &one, sizeof one);
        s.thread.join();
    }
    s.running = false;
    s.CloseHandles();
}

bool DirectoryWatcher::IsRunning() const { return m_state->running; }

bool DirectoryWatcher::IsWatchingBelow() const { return m_state->running && m_state->watchingBelow; }

} // namespace plat

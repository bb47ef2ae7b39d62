#pragma once
// Directory-change notification in place of ReadDirectoryChangesW over a whole subtree: a thread of its
// own watches a folder and every folder below it (folders made or moved in later included) and reports
// each file written in place or renamed into place, by its path relative to the folder ("/" between
// folders, letter case as on disk). Stands on inotify.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {

enum class WatchEvent {
    // A file was written and closed, or renamed into place (also a file found in a folder that
    // arrived after the watch began). The path names it.
    FileChanged,
    // The system dropped notifications: any file may have changed. The path is empty.
    Overflow,
    // The watched folder went away or could no longer be read: the thread ends after this. The path is
    // empty.
    Ended,
};

class DirectoryWatcher {
public:
    // Called on the watcher's thread, one event at a time.
    using ChangeFn = std::function<void(WatchEvent event, const std::string& relativePath)>;

    DirectoryWatcher();
    // Stops the thread and waits for it.
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Puts a watch on the folder and on every folder below it, then starts the thread. Returns once the
    // watches are in place, so a change made after the call is seen. False (and nothing runs) when the
    // folder cannot be watched or a watch already runs. Without `belowBeforeReturning`, only the folder's
    // own watch is in place when the call returns: the thread watches the folders below before it
    // reports anything, so a change below made meanwhile may go unseen (a large tree takes a while).
    bool Start(const std::string& folder, ChangeFn onChange, bool belowBeforeReturning = true);
    // Ends the thread and waits for it; nothing happens when none runs. Never call it from the
    // callback.
    void Stop();
    // True from a successful Start until the thread has ended (by Stop or by an Ended event).
    bool IsRunning() const;
    // True while running with every folder below the watched one watched.
    bool IsWatchingBelow() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace plat

#pragma once
// The well-known folders of the user and of the program. Each is read from the environment at every
// call (tests point them at temporary folders), returned without a trailing separator, and not created.
#include <string>

namespace plat {

// $HOME, else the password database's home folder, else "/tmp".
std::string GetHomeFolder();
// Settings (the registry store lives here): $XDG_CONFIG_HOME, default ~/.config.
std::string GetConfigFolder();
// Application data (in place of the common application-data folder): $XDG_DATA_HOME,
// default ~/.local/share.
std::string GetDataFolder();
std::string GetAppDataFolder(); // the same folder
// Caches that can be rebuilt: $XDG_CACHE_HOME, default ~/.cache.
std::string GetCacheFolder();
// Per-session runtime files (the single-instance lock): $XDG_RUNTIME_DIR, else a private folder
// "/tmp/vyrn-runtime-<uid>" (created with mode 0700 when missing).
std::string GetRuntimeFolder();
// Temporary files: $TMPDIR, default /tmp.
std::string GetTempFolder();
// The folder of the running executable (the program's base folder).
std::string GetExecutableFolder();

} // namespace plat

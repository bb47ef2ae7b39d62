#pragma once
// Opening a web address in the user's browser, in place of ShellExecute with the verb "open".
// Only "http://" and "https://" addresses are opened (the scheme in any case), by starting the
// desktop's opener ("xdg-open") with the address as its one argument: no shell sees it. The opener
// is not waited for; starting it counts as success.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// ShellExecute's answers: above 32 is success.
constexpr intptr_t SE_OPENED = 42;
constexpr intptr_t SE_ERR_FNF = 2;            // the opener could not be started
constexpr intptr_t SE_ERR_NOASSOC = 31;       // not an address we open

bool IsWebAddress(std::string_view url);
intptr_t ShellOpenUrl(std::string_view url);

// The program started with the address (tests point it at a harmless one); "" restores "xdg-open".
void SetUrlOpener(std::string_view program);

} // namespace plat

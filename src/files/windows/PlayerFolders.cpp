#include "files/PlayerFolders.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

#include "files/windows/WidePath.h"

namespace tc {
namespace {

// %APPDATA%\tumblecrag for everything the player keeps (the roaming profile's folder, as the
// variable names it, else as the shell knows it), with '/' between the folders.
PlayerFolder appDataFolder() {
    std::wstring base;
    if (const wchar_t* v = _wgetenv(L"APPDATA"); v && *v) base = v;
    if (base.empty()) {
        PWSTR known = nullptr;
        if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK) base = known;
        CoTaskMemFree(known);
    }
    if (base.empty()) return {{}, "APPDATA is not set and the shell knows no application data folder"};
    std::string path = narrowPath(base);
    for (char& c : path)
        if (c == '\\') c = '/';
    while (path.size() > 3 && path.back() == '/') path.pop_back();
    return {path + "/tumblecrag", {}};
}

}  // namespace

PlayerFolder configFolder() { return appDataFolder(); }
PlayerFolder dataFolder() { return appDataFolder(); }

}  // namespace tc

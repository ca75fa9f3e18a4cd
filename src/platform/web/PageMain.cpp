// The game in a web page: the browser's frame callback drives the window's loop, one pass
// per frame, and the pacing gate inside it accepts at most one tick per pass at 60 ticks/s
// whatever the display's rate (a 120 or 144 Hz screen calls twice as often or more, and
// most of those passes play no tick; a late frame plays one tick, as on the desktop).
//
// The player's files are under /kept, a file system the page (index.html) keeps in the
// browser's storage; the page calls the functions below for the songs' table, a dropped
// replay's check and the clipboard.
#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "headless/Verify.h"
#include "platform/WindowRun.h"
#include "platform/assets/StoredLevel.h"
#include "platform/web/PageAssets.h"
#include "session/PlaySession.h"
#include "session/Settings.h"

namespace {

std::unique_ptr<tc::WindowApp> app;
std::string lastReport;

void frame() {
    if (!app) return;
    if (app->pass() == tc::WindowApp::Next::Done) {
        app->finish();
        app.reset();
        emscripten_cancel_main_loop();
        EM_ASM({ if (Module.gameEnded) Module.gameEnded(); });
    }
}

}  // namespace

extern "C" {

// The page has fetched the songs' table: `bytes` was made with malloc and is taken over.
EMSCRIPTEN_KEEPALIVE void tc_add_asset_table(unsigned char* bytes, int size) {
    tc::addAssetTable(std::vector<std::uint8_t>(bytes, bytes + size));
    std::free(bytes);
}

// Checks a replay file as `tumblecrag --verify` does; answers its exit status, and the report
// it printed on standard output through tc_report(). Its problems and the game's log go to
// the page's console, as they go to standard error on the desktop.
EMSCRIPTEN_KEEPALIVE int tc_verify(const char* path) {
    std::ostringstream out;
    const int status = tc::runVerify(path, out, std::cerr, tc::storedLevel());
    lastReport = out.str();
    return status;
}

EMSCRIPTEN_KEEPALIVE const char* tc_report() { return lastReport.c_str(); }

// The ticks the game has played: the page's test counts them against the frames it gave.
EMSCRIPTEN_KEEPALIVE double tc_ticks() { return app ? double(app->acceptedTicks()) : 0; }

// Starts the window's game: called by the page once the player's files are read back from
// the browser's storage. `ghost`: a replay to race, or empty.
EMSCRIPTEN_KEEPALIVE void tc_start(const char* ghost) {
    tc::WindowOptions w;
    w.progressPath = tc::defaultProgressPath();
    w.settingsPath = tc::defaultSettingsPath();
    w.ghostPath = ghost ? ghost : "";
    w.level = tc::storedLevel();
    app = std::make_unique<tc::WindowApp>(w, std::cerr);
    if (app->status() != 0) {
        app.reset();
        return;
    }
    emscripten_set_main_loop(frame, 0, 0);
}

}  // extern "C"

int main() {
    // The player's folders, as the XDG rules find them, inside the kept file system.
    setenv("HOME", "/kept", 1);
    setenv("XDG_DATA_HOME", "/kept/data", 1);
    setenv("XDG_CONFIG_HOME", "/kept/config", 1);
    // The page draws with the game's own software drawing into the canvas.
    setenv("TUMBLECRAG_PRESENT", "surface", 1);
    EM_ASM({ if (Module.gameReady) Module.gameReady(); });
    // The runtime stays up after main returns: the page starts the game.
    emscripten_exit_with_live_runtime();
    return 0;
}

// press_key KEYSYM: presses and lets go of one key on the X display, as a player's keyboard
// would (through the XTEST extension), for the window tests. The X libraries are reached at
// run time: exit status 3 when they or the extension are missing, so a test can skip.
#include <dlfcn.h>

#include <cstdio>

namespace {

struct Display;
using OpenDisplay = Display* (*)(const char*);
using CloseDisplay = int (*)(Display*);
using Sync = int (*)(Display*, int);
using StringToKeysym = unsigned long (*)(const char*);
using KeysymToKeycode = unsigned char (*)(Display*, unsigned long);
using FakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: press_key KEYSYM\n");
        return 2;
    }
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11 || !xtst) return 3;
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
    auto keysym = reinterpret_cast<StringToKeysym>(dlsym(x11, "XStringToKeysym"));
    auto keycode = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
    auto fake = reinterpret_cast<FakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent"));
    if (!open || !close || !sync || !keysym || !keycode || !fake) return 3;
    Display* d = open(nullptr);
    if (!d) return 1;
    const unsigned code = keycode(d, keysym(argv[1]));
    if (code == 0 || !fake(d, code, 1, 0) || !fake(d, code, 0, 100)) {
        close(d);
        return 3;
    }
    sync(d, 0);
    close(d);
    return 0;
}

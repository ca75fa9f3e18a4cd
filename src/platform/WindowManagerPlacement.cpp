#include "platform/WindowPlacement.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace tc {

void letWindowManagerPlace(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // SDL has loaded the X library already; it is reached through that copy rather than
    // linked, so the game keeps running where X is absent.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using GetHints = Status (*)(Display*, Window, XSizeHints*, long*);
    using SetHints = void (*)(Display*, Window, XSizeHints*);
    using AllocHints = XSizeHints* (*)();
    using Free = int (*)(void*);
    auto get = reinterpret_cast<GetHints>(dlsym(x11, "XGetWMNormalHints"));
    auto set = reinterpret_cast<SetHints>(dlsym(x11, "XSetWMNormalHints"));
    auto alloc = reinterpret_cast<AllocHints>(dlsym(x11, "XAllocSizeHints"));
    auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    if (get && set && alloc && release) {
        if (XSizeHints* hints = alloc()) {
            long supplied = 0;
            if (get(info.info.x11.display, info.info.x11.window, hints, &supplied)) {
                hints->flags &= ~(USPosition | PPosition);
                set(info.info.x11.display, info.info.x11.window, hints);
            }
            release(hints);
        }
    }
    dlclose(x11);
}

}  // namespace tc

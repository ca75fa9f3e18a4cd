// The C library functions whose last bit the game's state depends on, as the desktop's C
// library has them (see Hypot.h). Linked into the page's program itself, so they are taken
// before the C library's own.
#include "platform/web/Hypot.h"

extern "C" double hypot(double x, double y) { return tc::web::hypot(x, y); }

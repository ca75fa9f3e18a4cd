// Whether this build runs under AddressSanitizer, where the slowest tests (many whole replays)
// take too long and are skipped.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TUMBLECRAG_SLOW_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TUMBLECRAG_SLOW_UNDER_SANITIZER 1
#endif
#endif

// UNDER_SANITIZERS is defined in a build under AddressSanitizer, whose run
// time makes a test many times slower and changes what a process may do.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_SANITIZERS
#endif
#endif
#ifdef __SANITIZE_ADDRESS__
#define UNDER_SANITIZERS
#endif

// Whether the byte scans use SSE2's intrinsics: where the processor has
// them, unless the build asks for the portable branches (CHECKER_PORTABLE).
// Every scan has its portable branch beside its SSE2 one, of the same
// contract, and the tests run on both builds.
#pragma once

#if defined(__SSE2__) && !defined(CHECKER_PORTABLE)
#define CHECKER_SSE2 1
#include <emmintrin.h>
#else
#define CHECKER_SSE2 0
#endif

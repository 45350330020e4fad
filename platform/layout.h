// Where the program's zeroed memory lies. Each fresh page a run touches
// costs a page fault, more than a system call: small variables are kept
// together, and large ones, of which a run touches only the first pages,
// start on a page of their own.
#pragma once

#include <stddef.h>

inline constexpr size_t pageSize = 4096; // the smallest there is

// For a large zeroed variable: placed after every other zeroed variable (in
// the large-data section that the x86-64 linker puts last), so that the small
// ones, the C library's included, share as few pages as can be.
#if defined(__x86_64__) && defined(__ELF__)
#define AFTER_SMALL_VARIABLES __attribute__((section(".lbss")))
#else
#define AFTER_SMALL_VARIABLES
#endif

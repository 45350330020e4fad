// Run-time stops: the guards of the limits that the jury's files must keep.
// A failed guard writes "Runtime error NNN at LOCATION." and CR LF straight to
// standard output and ends the process with NNN, outside any verdict.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum class RuntimeStop : uint8_t {
    Range = 201,    // a value outside the bounds of its target
    Overflow = 215, // a 32-bit product outside the signed range
};

// The stop's line: runtimeStopHead, the stop's three digits, runtimeStopAt,
// the location, runtimeStopEnd.
inline constexpr char runtimeStopHead[] = "Runtime error ", runtimeStopAt[] = " at ", runtimeStopEnd[] = ".\r\n";

// A stop's number is its exit code.
constexpr uint8_t exitCodeOf(RuntimeStop stop)
{
    return static_cast<uint8_t>(stop);
}

[[noreturn]] void runtimeStop(RuntimeStop stop, const char* location);

// Set by a program that reports in its own form: it gets the stop's line
// instead of standard output, and returns the exit code.
extern uint8_t (*reportRuntimeStop)(RuntimeStop stop, const char* line, size_t count);

// value, once it is known to lie within first to last.
inline int32_t checkedIndex(int32_t value, int32_t first, int32_t last, const char* location)
{
    if (value < first || value > last)
        runtimeStop(RuntimeStop::Range, location);
    return value;
}

// value stored into a narrower signed or unsigned integer type.
template <class Narrow>
Narrow checkedStore(int32_t value, const char* location)
{
    static_assert(sizeof(Narrow) < sizeof(int32_t));
    constexpr bool isSigned = Narrow(-1) < Narrow(0);
    constexpr int32_t bits = 8 * sizeof(Narrow);
    constexpr int32_t first = isSigned ? -(int32_t{1} << (bits - 1)) : 0;
    constexpr int32_t last = isSigned ? (int32_t{1} << (bits - 1)) - 1 : (int32_t{1} << bits) - 1;
    return static_cast<Narrow>(checkedIndex(value, first, last, location));
}

inline int32_t checkedResult(int64_t exact, const char* location)
{
    if (exact < INT32_MIN || exact > INT32_MAX)
        runtimeStop(RuntimeStop::Overflow, location);
    return static_cast<int32_t>(exact);
}

inline int32_t checkedMultiply(int32_t a, int32_t b, const char* location)
{
    return checkedResult(int64_t{a} * b, location);
}

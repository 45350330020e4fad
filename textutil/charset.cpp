#include "textutil/charset.h"

// The wide scans: SSE2, and AVX2 where the processor has it, on x86-64.
#if CHECKER_SSE2 && defined(__x86_64__)
#define WIDE_SCANS 1
#include <cpuid.h>
#include <immintrin.h>
#else
#define WIDE_SCANS 0
#endif

namespace {

// The members of set when it has one to four of them, repeated to fill
// four places; 0 when it has more (or none).
[[maybe_unused]] int fewMembers(const CharSet& set, uint8_t members[4])
{
    int count = 0;
    for (int word = 0; word < 4; word++) {
        for (uint64_t bits = set.words[word]; bits != 0; bits &= bits - 1) {
            if (count == 4)
                return 0;
            members[count++] = static_cast<uint8_t>(word * 64 + __builtin_ctzll(bits));
        }
    }
    for (int i = count; count > 0 && i < 4; i++)
        members[i] = members[0];
    return count;
}

#if WIDE_SCANS
// Whether the processor and the system both support AVX2: three cpuid, each
// a trap to the hypervisor on a virtual machine.
bool probeAvx2()
{
    unsigned a, b, c, d;
    if (__get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid(1, a, b, c, d);
    if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0)
        return false;
    unsigned low, high;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 6) != 6) // the XMM and YMM states
        return false;
    __cpuid_count(7, 0, a, b, c, d);
    return (b & bit_AVX2) != 0;
}

// Whether a run of runLength bytes is scanned with AVX2. The probe is made
// the first time a run is long enough to repay it, not at start-up: most
// runs never scan one, and their blocks of a few pages are scanned as fast
// without.
bool useAvx2(size_t runLength)
{
    constexpr size_t worthAProbe = 32 * 1024;
    static int known = -1;
    if (known < 0) {
        if (runLength < worthAProbe)
            return false;
        known = probeAvx2();
    }
    return known != 0;
}

// The wide scans below skip bytes while each is in the set of up to four
// members (Inside) or while none is (outside), and stop at or before the
// first byte that ends the run; the caller's byte loop finds it exactly.

// Thirty-two bytes at a time, two blocks a round, on processors that have AVX2.
template <bool Inside>
__attribute__((target("avx2"))) size_t wideSpanAvx2(const uint8_t members[4], const uint8_t* bytes, size_t i,
                                                    size_t count)
{
    const __m256i m0 = _mm256_set1_epi8(static_cast<char>(members[0]));
    const __m256i m1 = _mm256_set1_epi8(static_cast<char>(members[1]));
    const __m256i m2 = _mm256_set1_epi8(static_cast<char>(members[2]));
    const __m256i m3 = _mm256_set1_epi8(static_cast<char>(members[3]));
    auto inSet = [&](size_t at) __attribute__((target("avx2")))
    {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
        return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, m0), _mm256_cmpeq_epi8(v, m1)),
                               _mm256_or_si256(_mm256_cmpeq_epi8(v, m2), _mm256_cmpeq_epi8(v, m3)));
    };
    for (; i + 64 <= count; i += 64) {
        if (Inside ? _mm256_movemask_epi8(_mm256_and_si256(inSet(i), inSet(i + 32))) != -1
                   : _mm256_movemask_epi8(_mm256_or_si256(inSet(i), inSet(i + 32))) != 0)
            break;
    }
    return i;
}

// Sixteen bytes at a time, four blocks a round: a long run is scanned at the
// speed of memory.
template <bool Inside>
size_t wideSpan(const uint8_t members[4], const uint8_t* bytes, size_t i, size_t count)
{
    const __m128i m0 = _mm_set1_epi8(static_cast<char>(members[0]));
    const __m128i m1 = _mm_set1_epi8(static_cast<char>(members[1]));
    const __m128i m2 = _mm_set1_epi8(static_cast<char>(members[2]));
    const __m128i m3 = _mm_set1_epi8(static_cast<char>(members[3]));
    auto inSet = [&](size_t at) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, m0), _mm_cmpeq_epi8(v, m1)),
                            _mm_or_si128(_mm_cmpeq_epi8(v, m2), _mm_cmpeq_epi8(v, m3)));
    };
    for (; i + 64 <= count; i += 64) {
        if (Inside ? _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(inSet(i), inSet(i + 16)),
                                                     _mm_and_si128(inSet(i + 32), inSet(i + 48)))) != 0xFFFF
                   : _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(inSet(i), inSet(i + 16)),
                                                    _mm_or_si128(inSet(i + 32), inSet(i + 48)))) != 0)
            break;
    }
    for (; i + 16 <= count; i += 16) {
        unsigned members16 = static_cast<unsigned>(_mm_movemask_epi8(inSet(i)));
        unsigned ends = Inside ? ~members16 & 0xFFFF : members16;
        if (ends != 0)
            return i + static_cast<size_t>(__builtin_ctz(ends));
    }
    return i;
}

// The wide scans for one byte alone, which needs one comparison a block:
// the end marker is looked for in every byte a read gives.
__attribute__((target("avx2"))) size_t wideFindAvx2(uint8_t byte, const uint8_t* bytes, size_t i, size_t count)
{
    const __m256i m = _mm256_set1_epi8(static_cast<char>(byte));
    auto at = [&](size_t offset) __attribute__((target("avx2")))
    {
        return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + offset)), m);
    };
    for (; i + 128 <= count; i += 128)
        if (!_mm256_testz_si256(_mm256_or_si256(at(i), at(i + 32)), _mm256_or_si256(at(i), at(i + 32))) ||
            !_mm256_testz_si256(_mm256_or_si256(at(i + 64), at(i + 96)), _mm256_or_si256(at(i + 64), at(i + 96))))
            break;
    return i;
}

size_t wideFind(uint8_t byte, const uint8_t* bytes, size_t i, size_t count)
{
    if (useAvx2(count - i))
        i = wideFindAvx2(byte, bytes, i, count);
    const __m128i m = _mm_set1_epi8(static_cast<char>(byte));
    auto at = [&](size_t offset) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + offset)), m);
    };
    auto any64 = [&](size_t offset) {
        return _mm_or_si128(_mm_or_si128(at(offset), at(offset + 16)), _mm_or_si128(at(offset + 32), at(offset + 48)));
    };
    for (; i + 128 <= count; i += 128)
        if (_mm_movemask_epi8(_mm_or_si128(any64(i), any64(i + 64))) != 0)
            break;
    for (; i + 64 <= count; i += 64)
        if (_mm_movemask_epi8(any64(i)) != 0)
            break;
    return i;
}

template <bool Inside>
size_t wideScan(const uint8_t members[4], const uint8_t* bytes, size_t i, size_t count)
{
    if (useAvx2(count - i))
        i = wideSpanAvx2<Inside>(members, bytes, i, count);
    return wideSpan<Inside>(members, bytes, i, count);
}
#endif

} // namespace

size_t spanOfLongRun(const CharSet& set, const uint8_t* bytes, size_t i, size_t count)
{
#if WIDE_SCANS
    uint8_t members[4];
    if (fewMembers(set, members) > 0)
        i = wideScan<true>(members, bytes, i, count);
#endif
    while (i < count && set.has(bytes[i]))
        i++;
    return i;
}

namespace {

template <uint8_t first, uint8_t second>
size_t findEither(const uint8_t* bytes, size_t count)
{
    size_t i = 0;
#if WIDE_SCANS
    // Most searches end within a line: sixteen bytes at a time at first,
    // the wide scans for what goes on.
    const __m128i a = _mm_set1_epi8(static_cast<char>(first)), b = _mm_set1_epi8(static_cast<char>(second));
    for (; i < 64 && i + 16 <= count; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i found = _mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b));
        unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(found));
        if (hits != 0)
            return i + static_cast<size_t>(__builtin_ctz(hits));
    }
    if (i == 64 && first == second) {
        i = wideFind(first, bytes, i, count);
    } else if (i == 64) {
        const uint8_t members[4] = {first, second, first, second};
        i = wideScan<false>(members, bytes, i, count);
    }
#endif
    while (i < count && bytes[i] != first && bytes[i] != second)
        i++;
    return i;
}

} // namespace

size_t findEndMarker(const uint8_t* bytes, size_t count)
{
    return findEither<EndMarker, EndMarker>(bytes, count);
}

size_t findLineEnd(const uint8_t* bytes, size_t count)
{
    return findEither<'\r', '\n'>(bytes, count);
}

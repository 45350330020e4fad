// The largest a valid test and a valid answer file can be, derived from the
// checker's limits and the forms the jury writes them in: the bound of every
// read of such a file (jury/common/wholefile.h), so that one larger, or
// /dev/zero, is refused once that many bytes and one have come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "checker/testdescription.h"
#include "jury/common/wholefile.h"
#include "textutil/shorttext.h"

namespace largest {

constexpr size_t digitsOf(uint64_t value)
{
    return value < 10 ? 1 : 1 + digitsOf(value / 10);
}

constexpr size_t longer(const ShortText& a, const ShortText& b)
{
    return a.length > b.length ? a.length : b.length;
}

constexpr size_t lineEnd = 2; // CR LF

// The test's form (testfile.h): its first line two plain decimal numbers, a
// 32-bit one and the pair count; an entrance a sign, a performer, a wing and
// a song, an exit a sign, a performer and a wing, each field after one
// space.
constexpr size_t header = digitsOf(INT32_MAX) + 1 + digitsOf(maxEventPairs) + lineEnd;
constexpr size_t performer = digitsOf(maxPerformer);
constexpr size_t wing = longer(leftWing, rightWing);
constexpr size_t entranceLine =
    entranceSign.length + 1 + performer + 1 + wing + 1 + longer(singsWord, silentWord) + lineEnd;
constexpr size_t exitLine = exitSign.length + 1 + performer + 1 + wing + lineEnd;

// A reference plan, read as the checker reads an output: its two starting
// counts and a value for each entrance, at most maxEventPairs, each a token
// of at most the checker's longest, with as many blanks before it, and as
// many again after the last.
constexpr size_t planValues = 2 + maxEventPairs;
constexpr size_t token = ShortText::capacity, blanks = ShortText::capacity;

} // namespace largest

inline constexpr size_t largestTestBytes =
    largest::header + maxEventPairs * (largest::entranceLine + largest::exitLine);
inline constexpr size_t largestAnswerBytes = largest::planValues * (largest::blanks + largest::token) + largest::blanks;

static_assert(largestTestBytes == 17 + 3000 * (12 + 10), "+ 1000 Л Д and - 1000 П, CR LF, under 2147483647 3000");

inline const ReadBound testFileBound = {largestTestBytes, "the largest a valid test can be (" +
                                                              std::to_string(maxEventPairs) +
                                                              " pairs of the longest lines)"};
inline const ReadBound answerFileBound = {largestAnswerBytes,
                                          "the largest an answer can be (a plan of " + std::to_string(maxEventPairs) +
                                              " entrances, each number and each run of blanks before it " +
                                              std::to_string(ShortText::capacity) + " bytes)"};

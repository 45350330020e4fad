#include "textutil/charset.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

size_t naiveSpan(const CharSet& set, const std::vector<uint8_t>& bytes)
{
    size_t i = 0;
    while (i < bytes.size() && set.has(bytes[i]))
        i++;
    return i;
}

// The wide scans must stop exactly where a byte-by-byte scan stops, for every
// position of the first byte outside the set and every length.
TEST(CharSetTest, SpanOfMatchesAByteByByteScan)
{
    const CharSet sets[] = {
        BlankChars, LineEndChars, charSetOf('a'), charSetOf(1, 2, 3, 4, 5), NoChars, charSetOf(0, 255, 128, 127)};
    for (const CharSet& set : sets) {
        std::vector<uint8_t> members;
        for (int b = 0; b < 256; b++)
            if (set.has(static_cast<uint8_t>(b)))
                members.push_back(static_cast<uint8_t>(b));
        for (size_t length : {0u, 1u, 15u, 16u, 17u, 63u, 64u, 65u, 200u}) {
            for (size_t outside = 0; outside <= length; outside++) {
                std::vector<uint8_t> bytes(length);
                for (size_t i = 0; i < length; i++)
                    bytes[i] = members.empty() ? 'x' : members[i % members.size()];
                if (outside < length)
                    bytes[outside] = 'z';
                ASSERT_EQ(spanOf(set, bytes.data(), bytes.size()), naiveSpan(set, bytes))
                    << "length " << length << " outside at " << outside;
            }
        }
    }
}

// The same for the first byte 26 and the first line end: at every
// position, with another one behind it, and none at all.
TEST(CharSetTest, FindersStopAtTheFirstOccurrence)
{
    const struct {
        uint8_t first, later;
        size_t (*find)(const uint8_t*, size_t);
    } finders[] = {{26, 26, findEndMarker}, {'\r', '\n', findLineEnd}, {'\n', '\r', findLineEnd}};
    for (const auto& finder : finders) {
        for (size_t length : {0u, 1u, 16u, 31u, 32u, 33u, 64u, 65u, 127u, 128u, 129u, 300u}) {
            for (size_t at = 0; at <= length; at++) {
                std::vector<uint8_t> bytes(length, 'a');
                if (at < length)
                    bytes[at] = finder.first;
                if (at + 40 < length)
                    bytes[at + 40] = finder.later;
                ASSERT_EQ(finder.find(bytes.data(), bytes.size()), at)
                    << "length " << length << " byte " << int{finder.first} << " at " << at;
            }
        }
    }
}

// Runs long enough for the 32-byte scans (from 32 KiB on, after their probe):
// the stop at every offset around the ends of the scans' steps.
TEST(CharSetTest, LongRunsStopWhereAByteByByteScanStops)
{
    const size_t length = 70000;
    std::vector<uint8_t> blanks(length);
    for (size_t i = 0; i < length; i++)
        blanks[i] = static_cast<uint8_t>(" \t\r\n"[i % 4]);
    std::vector<uint8_t> letters(length, 'a');
    for (size_t around : {size_t{0}, size_t{32767}, size_t{32768}, size_t{40000}, size_t{65536}, length - 64}) {
        for (size_t outside = around; outside < around + 64 && outside <= length; outside++) {
            std::vector<uint8_t> run = blanks;
            if (outside < length)
                run[outside] = 'z';
            ASSERT_EQ(spanOf(BlankChars, run.data(), run.size()), outside);
            std::vector<uint8_t> text = letters;
            if (outside < length)
                text[outside] = 26;
            ASSERT_EQ(findEndMarker(text.data(), text.size()), outside);
        }
    }
}

TEST(CharSetTest, Members)
{
    EXPECT_TRUE(BlankChars.has(9) && BlankChars.has(10) && BlankChars.has(13) && BlankChars.has(32));
    EXPECT_FALSE(BlankChars.has(12) || BlankChars.has(11) || BlankChars.has(0) || BlankChars.has(26));
    EXPECT_TRUE(LineEndChars.has(10) && LineEndChars.has(13) && !LineEndChars.has(32));
}

} // namespace

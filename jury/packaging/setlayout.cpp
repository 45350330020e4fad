/*
 * Writes test numbers as zero-padded names and recognises such names again, bare or with either
 * known ending.
 */
#include "jury/packaging/setlayout.h"

#include <algorithm>

namespace {

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

std::string testName(uint64_t i, uint64_t count)
{
    // For 150 tests the width is 3, so test 7 becomes 007.
    const size_t width = std::max<size_t>(2, std::to_string(count).size());
    const std::string digits = std::to_string(i);
    // The min stops the unsigned subtraction wrapping when i is longer than width.
    return std::string(width - std::min(width, digits.size()), '0') + digits;
}

bool isTestNumber(const std::string& text)
{
    return text.size() >= 2 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isSetFileName(const std::string& name)
{
    // A bare ".a" leaves an empty stem, which isTestNumber refuses.
    for (const std::string& end : {answerEnd, planEnd})
        if (endsWith(name, end))
            return isTestNumber(name.substr(0, name.size() - end.size()));
    return isTestNumber(name);
}

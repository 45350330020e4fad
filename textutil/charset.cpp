#include "textutil/charset.h"

size_t spanOf(const CharSet& set, const uint8_t* bytes, size_t count)
{
    size_t i = 0;
    while (i < count && set.has(bytes[i]))
        i++;
    return i;
}

// Prints the sizes of the reads that the check streams ask for, from the
// code's own constants, as the compiler options that bench/floor.c takes:
// READS_INPUT, READS_OUTPUT and READS_ANSWER, each the sizes of a file's
// first READ_COUNT reads (the last of them repeats), and READ_OPENING_MOST,
// the largest first read.
#include <cstdio>

#include "harness/checkstream.h"

int main()
{
    constexpr size_t count = 10; // by then every role's reads have reached their most
    const struct {
        const char* name;
        StreamRole role;
    } roles[] = {{"INPUT", StreamRole::Input}, {"OUTPUT", StreamRole::Output}, {"ANSWER", StreamRole::Answer}};
    size_t openingMost = 0;
    for (const auto& [name, role] : roles) {
        printf("-DREADS_%s={", name);
        for (size_t i = 0; i < count; i++)
            printf("%s%zu", i == 0 ? "" : ",",
                   TextReader::bytesOfRead(i, CheckStream::openingBytesOf(role), CheckStream::readPagesOf(role)));
        printf("} ");
        if (CheckStream::openingBytesOf(role) > openingMost)
            openingMost = CheckStream::openingBytesOf(role);
    }
    printf("-DREAD_COUNT=%zu -DREAD_OPENING_MOST=%zu\n", count, openingMost);
}

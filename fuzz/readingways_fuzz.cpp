// The two ways of reading against each other: the same bytes read through a
// check stream in place where it can, and the general way, a character at a
// time. Both must give the same lines, words, numbers and values, the same
// stream state after each step, and the same fault at the same place; a
// difference stops the run.
//
// The first byte of the input chooses how many lines or values a step
// takes in place at most, the next two where the file is cut between the
// stream's first two reads (on a pipe, which gives what has been written so
// far, from the lowest byte up); the rest is the file. It is read twice each way:
// as an input file, line by line, each line split into four words and the
// second word parsed; and as an output file, number by number and in
// batches of bits, with blanks skipped at times.
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "harness/checkstream.h"
#include "harness/inprocess.h"
#include "textutil/textutil.h"

namespace {

// The run reads from these: it takes no arguments, and is left by a jump.
const uint8_t* file;
size_t fileSize;
uint8_t choice;
size_t cut;
bool general;

// What a run read, item by item, and where the stream stood after an item:
// the general way notes it after each, the way in place after each step,
// which may take many items.
struct Item {
    std::string what, state;
};
std::vector<Item> trace;

void note(const std::string& what)
{
    trace.push_back({what, ""});
}

void noteState(const CheckStream& stream)
{
    if (!trace.empty())
        trace.back().state = std::to_string(stream.textFile.position) + " " + std::to_string(stream.lookahead) +
                             (stream.atEnd() ? " at the end" : "");
}

void noteLine(const char* bytes, size_t length, const ShortText (&words)[4], ParsedInteger number)
{
    std::string what = "line " + std::string(bytes, length);
    for (const ShortText& word : words)
        what += "|" + std::string(word.bytes, word.length);
    note(what + "|" + std::to_string(number.value) + "," + std::to_string(number.errorPosition));
}

// The file on a pipe, its first cut bytes written before the stream's first
// read and the rest after it.
void openCut(CheckStream& stream, StreamRole role)
{
    int ends[2];
    if (pipe(ends) != 0)
        abort();
    if (write(ends[1], file, cut) != static_cast<ssize_t>(cut))
        abort();
    if (cut == fileSize)
        close(ends[1]);
    stream.generalReadingOnly = general;
    stream.openDescriptor(ends[0], "fuzz", role);
    if (cut < fileSize) {
        if (write(ends[1], file + cut, fileSize - cut) != static_cast<ssize_t>(fileSize - cut))
            abort();
        close(ends[1]);
    }
}

// Lines as the test description reads them: runs of them in place, of up
// to a few at a time, the one that stops a run by readLine.
void readLines()
{
    openCut(inputStream, StreamRole::Input);
    const int32_t most = 1 + (choice & 3) * 3;
    for (int n = 0; n < 100000 && !inputStream.atEnd(); n++) {
        const int32_t taken = inputStream.takeLinesInPlace(most, [](const LineInPlace& line) {
            line.splitWords<4>([&](const TextView(&words)[4]) {
                ShortText texts[4];
                for (int i = 0; i < 4; i++)
                    texts[i] = shortTextOf(words[i].bytes, static_cast<size_t>(words[i].length));
                noteLine(line.bytes, static_cast<size_t>(line.length), texts, LineInPlace::integerOf(words[1]));
            });
        });
        if (taken == 0) {
            ShortText rest = inputStream.readLine(), words[4];
            const ShortText line = rest;
            for (ShortText& word : words)
                splitAt(rest, ' ', word, rest);
            noteLine(line.bytes, line.length, words, parseInteger(words[1]));
        }
        noteState(inputStream);
    }
    note("end");
    noteState(inputStream);
}

// Numbers as the plan is read: a count of values chosen by the first byte,
// in batches of bits in place, the number that stops a batch by readNumber;
// then whether only blanks are left, and if not, numbers to the first fault.
void readNumbers()
{
    openCut(outputStream, StreamRole::Output);
    uint8_t bits[64];
    const int32_t most = 1 + (choice & 3) * 21, values = (choice >> 2) * 4;
    for (int32_t count = 0; count < values;) {
        const int32_t taken = outputStream.takeBitsInPlace(bits, values - count < most ? values - count : most);
        for (int32_t i = 0; i < taken; i++) {
            note("value " + std::to_string(bits[i]));
            if (general)
                noteState(outputStream);
        }
        noteState(outputStream);
        count += taken;
        if (count == values)
            break;
        const int32_t value = outputStream.readNumber(); // before any text is built: a fault leaves by a jump
        note("value " + std::to_string(value));
        noteState(outputStream);
        count++;
    }
    const bool blanksLeft = outputStream.endAfterBlanks();
    note(blanksLeft ? "only blanks left" : "more left");
    noteState(outputStream);
    while (!blanksLeft) {
        const int32_t value = outputStream.readNumber();
        note("value " + std::to_string(value));
        noteState(outputStream);
    }
}

// The trace of one reading one way, with the fault it ended in, if any.
std::vector<Item> traceOf(void (*reading)(), bool generalWay)
{
    general = generalWay;
    trace.clear();
    SettledCheck settled;
    if (runCheckHere(reading, settled))
        note("ended " + std::to_string(static_cast<int>(settled.verdict)) + " " +
             std::string(settled.comment.bytes, settled.comment.length));
    return trace;
}

// Every item the same, and the same state wherever the way in place noted
// one.
bool sameReading(const std::vector<Item>& inPlace, const std::vector<Item>& generalWay)
{
    if (inPlace.size() != generalWay.size())
        return false;
    for (size_t i = 0; i < inPlace.size(); i++)
        if (inPlace[i].what != generalWay[i].what ||
            (!inPlace[i].state.empty() && inPlace[i].state != generalWay[i].state))
            return false;
    return true;
}

void show(const char* way, const std::vector<Item>& items)
{
    fprintf(stderr, "%s:\n", way);
    for (const Item& item : items)
        fprintf(stderr, "  %s  [%s]\n", item.what.c_str(), item.state.c_str());
}

void compareWays(void (*reading)(), const char* what)
{
    const std::vector<Item> inPlace = traceOf(reading, false), generalWay = traceOf(reading, true);
    if (sameReading(inPlace, generalWay))
        return;
    fprintf(stderr, "the ways differ, reading %s\n", what);
    show("in place", inPlace);
    show("the general way", generalWay);
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t header = 3;
    if (size < header || size > 60000) // the file fits in a pipe's buffer
        return 0;
    choice = data[0];
    file = data + header;
    fileSize = size - header;
    cut = fileSize == 0 ? 0 : 1 + (data[1] | size_t{data[2]} << 8) % fileSize; // a read gives a byte at least
    compareWays(readLines, "lines");
    compareWays(readNumbers, "numbers");
    return 0;
}

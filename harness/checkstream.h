// CheckStream: one of the three files a check reads, as single-byte
// characters with one character of lookahead. Every problem with its file
// ends the run through report: on the contestant's output the caller's
// verdict stands; on the input and answer files it is a failure naming the file.
#pragma once

#include <stdint.h>

#include "harness/verdict.h"
#include "platform/files.h"
#include "textutil/charset.h"
#include "textutil/parseinteger.h"
#include "textutil/shorttext.h"

enum class StreamRole : uint8_t { Input = 0, Output = 1, Answer = 2 };

// A plain record: open and close stand for its constructor and destructor,
// so the three globals need no start-up code and begin zeroed (not open).
struct CheckStream {
    ShortText fileName; // for messages; the file itself is opened by its whole name
    StreamRole role;
    uint8_t lookahead;
    bool isOpen;
    bool generalReadingOnly; // set by a test to compare the two ways of reading
    TextReader textFile;
    void (*numberRead)(int32_t value); // see observeNumbers

    // Reads into the role's own block, unless given storage: a second
    // stream of a role open at the same time needs a block of its own.
    void open(const char* name, StreamRole streamRole, ReadBlock* storage = nullptr);
    // The same on a file already open on descriptor (standard input, a
    // pipe), with the same faults: name stands for it in messages.
    void openDescriptor(int descriptor, const char* name, StreamRole streamRole, ReadBlock* storage = nullptr);
    void close();
    [[noreturn]] void report(Verdict verdict, const ShortText& message) const;
    // A fault of the machine while opening: a failure whatever the role.
    [[noreturn]] void failOpen() const;

    void setEnd(bool flag) { lookahead = flag ? EndMarker : ' '; }
    bool atEnd() const { return lookahead == EndMarker; }
    uint8_t guardEnd() const
    {
        if (atEnd())
            reportReadAfterEnd();
        return lookahead;
    }
    // Returns the lookahead and loads the next character, or EndMarker. The
    // end test comes before every read, which is what makes a byte 26 end
    // the text. Inline: it runs once for every character the check takes.
    uint8_t takeChar()
    {
        uint8_t taken = guardEnd();
        if (isOpen) {
            if (textFile.atEnd()) {
                if (textFile.takeError() != 0) // a failed read is no end of the text
                    reportReadError();
                setEnd(true);
            } else {
                lookahead = textFile.readByte();
            }
        }
        return taken;
    }
    // For a caller in the same process, such as a picture of the check:
    // observer is called with every number readNumber takes, in order, as it
    // takes it, before the caller sees it. Such a stream takes its numbers
    // the general way, where the call is made, so that the way in place
    // never tests for an observer and a check that sets none pays nothing.
    void observeNumbers(void (*observer)(int32_t value))
    {
        numberRead = observer;
        generalReadingOnly = true;
    }
    void skipChars(const CharSet& set);
    bool endAfterBlanks();

    // Token reading.
    void skipLine();
    ShortText readToken(const CharSet& skipSet, const CharSet& stopSet);
    ShortText readLine();
    // Inline: a plan's thousands of values are read here, nearly all of
    // them plain digits in the block.
    int32_t readNumber()
    {
        int32_t value;
        return takeBufferedDigits(value) ? value : readAnyNumber();
    }
    // The lines from the lookahead on, one after another, while each lies
    // whole in the reader's block: each is taken as readLine would take it
    // and handed to take, no more than most of them, in one pass; returns
    // how many. A line is taken so when it is 1 to 255 characters and its line
    // end, the byte after them and the TextReader::wideWindow bytes from its
    // first on lie in the block's text; its bytes, valid until the next read
    // of this stream, are followed by its line end (CR or LF). take must not
    // read this stream. The line that stops the run is left to readLine.
    template <class Take>
    int32_t takeBufferedLines(int32_t most, const Take& take)
    {
        if (!canTakeInPlace())
            return 0;
        size_t count;
        const uint8_t* const start = textFile.buffered(count) - 1; // the lookahead
        const uint8_t* at = start;
        const uint8_t* const end = start + count + 1;
        int32_t taken = 0;
        size_t length, used;
        while (taken < most && wholeLineAt(at, static_cast<size_t>(end - at), length, used)) {
            take(TextView{reinterpret_cast<const char*>(at), static_cast<int>(length)});
            at += used;
            taken++;
        }
        textFile.skipBuffered(static_cast<size_t>(at - start)); // the byte at at is the lookahead
        lookahead = *at;
        return taken;
    }

private:
    void takeOpenedFile();
    // Whether a run that starts at the lookahead can be taken in place: the
    // lookahead is the last byte read from the block. That is never so at
    // the end, whose 26 no block's text holds, nor before a first read.
    bool canTakeInPlace() const { return !generalReadingOnly && textFile.lastReadIs(lookahead); }
    // Whether a line that lies whole in start[0..available), as
    // takeBufferedLines takes one, starts there; its length and the bytes it
    // uses with its line end.
    static bool wholeLineAt(const uint8_t* start, size_t available, size_t& length, size_t& used);
    // The blanks from the lookahead on and 1 to mostPlainDigits plain digits
    // after them, taken in place when a blank follows them in the block: the
    // number readAnyNumber would give, in one step; the usual one digit
    // between two blanks in fewer still. Otherwise takes nothing.
    bool takeBufferedDigits(int32_t& value)
    {
        if (!canTakeInPlace())
            return false;
        size_t count;
        const uint8_t* start = textFile.buffered(count) - 1; // the lookahead
        size_t available = count + 1;
        uint32_t digits;
        if (available > 2 && BlankChars.has(start[0]) && (digits = static_cast<uint32_t>(start[1] - '0')) <= 9 &&
            BlankChars.has(start[2])) {
            textFile.skipBuffered(2); // the usual value: one digit between two blanks
            lookahead = start[2];
            value = static_cast<int32_t>(digits);
            return true;
        }
        size_t first = spanOf(BlankChars, start, available);
        // A digit after mostPlainDigits is no blank: the general way takes it.
        size_t room = available - first < mostPlainDigits ? available - first : mostPlainDigits;
        size_t stop = first + leadingDigits(start + first, room, digits);
        if (stop == first || stop == available || !BlankChars.has(start[stop]))
            return false;
        textFile.skipBuffered(stop);
        lookahead = start[stop];
        value = static_cast<int32_t>(digits);
        return true;
    }
    int32_t readAnyNumber();
    // The reports build their messages out of line, so that the readers'
    // frames hold no texts.
    [[noreturn, gnu::cold, gnu::noinline]] void reportNotANumber(const ShortText& token) const;
    [[noreturn, gnu::cold, gnu::noinline]] void reportAbsent() const;
    [[noreturn]] void reportReadAfterEnd() const;
    [[noreturn]] void reportReadError() const;
    void takeRunOutside(const CharSet& stopSet, ShortText& text);
};

extern CheckStream inputStream;
extern CheckStream outputStream;
extern CheckStream answerStream;

// The size in bytes of the file the stream has open, as its open took it
// from the descriptor: a second open by name could block on a FIFO or find
// another file. A size that cannot be taken has failed the open.
int32_t fileSizeOf(const CheckStream& stream);

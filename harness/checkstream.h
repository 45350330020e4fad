// CheckStream: one of the three files a check reads, as single-byte
// characters with one character of lookahead. Every problem with its file
// ends the run through report: on the contestant's output the caller's
// verdict stands; on the input and answer files it is a failure naming the file.
#pragma once

#include <stdint.h>

#include "harness/inplace.h"
#include "harness/verdict.h"
#include "platform/files.h"
#include "textutil/charset.h"
#include "textutil/shorttext.h"

enum class StreamRole : uint8_t { Input = 0, Output = 1, Answer = 2 };

// A plain record: open and close stand for its constructor and destructor,
// so the three globals need no start-up code and begin zeroed (not open).
struct CheckStream {
    ShortText fileName; // for messages; the file itself is opened by its whole name
    StreamRole role;
    uint8_t lookahead;
    bool isOpen;
    bool generalReadingOnly; // every line and number read the general way: by a test, or observeNumbers
    TextReader textFile;
    void (*numberRead)(int32_t value); // see observeNumbers

    // The most pages a read of the role's file fills. The input file, some
    // 80 KiB at most in a sound test, is read two pages at a time: a dozen
    // reads cost less than the fresh pages of bigger ones. The contestant's
    // output may be a gigabyte of blanks, and its reads grow to the whole
    // block.
    static constexpr size_t readPagesOf(StreamRole streamRole)
    {
        return streamRole == StreamRole::Input ? 2 : TextReader::blockPages;
    }
    // The bytes of the first read of the role's file, which every run's
    // small variables hold: a small input file, an output of a few dozen
    // values, and any answer of one number.
    static constexpr size_t openingBytesOf(StreamRole streamRole)
    {
        return streamRole == StreamRole::Input ? 512 : streamRole == StreamRole::Output ? 192 : 64;
    }

    // Reads into the role's own block, unless given storage: a second
    // stream of a role open at the same time needs a block of its own, which
    // then holds the first read too.
    void open(const char* name, StreamRole streamRole, ReadBlock* storage = nullptr);
    // The same on a file already open on descriptor (standard input, a
    // pipe), with the same faults: name stands for it in messages.
    void openDescriptor(int descriptor, const char* name, StreamRole streamRole, ReadBlock* storage = nullptr);
    void close();
    // After this stream's last read, its block serves next's reads: the
    // pages its reads touched are touched again, not fresh ones. This
    // stream then reads as at its end.
    void lendBlockTo(CheckStream& next) { textFile.lendBlockTo(next.textFile); }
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
            if (textEnded()) {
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

    // Token reading, the general way.
    void skipLine();
    // The skip set stays although every caller here passes NoChars: a token
    // reader of other problems' checks skips what its format allows, and an
    // empty set costs one test of the lookahead.
    ShortText readToken(const CharSet& skipSet, const CharSet& stopSet);
    ShortText readLine();
    // Inline: an output's thousands of values are read here, nearly all of
    // them taken in place.
    int32_t readNumber()
    {
        int32_t value;
        return !generalReadingOnly && takeNumberInPlace(textFile, lookahead, value) ? value : readNumberGeneral();
    }

    // The numbers from the lookahead on that are one digit, 0 or 1, taken in
    // place as readNumber would take each, into values, at most most of
    // them, never reading again; how many (harness/inplace.h). The number
    // that stops the run is left to readNumber.
    int32_t takeBitsInPlace(uint8_t* values, int32_t most)
    {
        return generalReadingOnly ? 0 : ::takeBitsInPlace(textFile, lookahead, values, most);
    }

    // The lines from the lookahead on that can be taken in place, as
    // readLine would take each, handed to take (harness/inplace.h); the line
    // that stops the run is left to readLine.
    template <class Take>
    [[gnu::always_inline]] int32_t takeLinesInPlace(int32_t most, const Take& take)
    {
        return generalReadingOnly ? 0 : ::takeLinesInPlace(textFile, lookahead, most, take);
    }

    // The same with the lines of a window handed to tryTake, which may
    // refuse one: that line is handed to take.
    template <class TryTake, class Take>
    [[gnu::always_inline]] int32_t takeLinesInPlace(int32_t most, const TryTake& tryTake, const Take& take)
    {
        return generalReadingOnly ? 0 : ::takeLinesInPlace(textFile, lookahead, most, tryTake, take);
    }

private:
    void takeOpenedFile();
    // True at the end of the text: the file's end, its first byte 26, or a
    // failed read. Consumes nothing, but refills the block when it is empty.
    bool textEnded() { return !textFile.hasBuffered() && !refillText(); }
    bool refillText();
    // Ends the text of the bytes just read before their first byte 26;
    // whether any are left.
    bool keepTextBeforeMarker();
    int32_t readNumberGeneral();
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

#include "harness/checkstream.h"

#include "harness/conclusion.h"
#include "harness/messages.h"

CheckStream inputStream;
CheckStream outputStream;
CheckStream answerStream;

namespace {

// The blocks of the three streams of a check, by role, and the bytes of
// their first reads, each with the reader's room after them.
AFTER_SMALL_VARIABLES ReadBlock roleBlocks[3];
uint8_t inputOpening[CheckStream::openingBytesOf(StreamRole::Input) + TextReader::roomAfterText];
uint8_t outputOpening[CheckStream::openingBytesOf(StreamRole::Output) + TextReader::roomAfterText];
uint8_t answerOpening[CheckStream::openingBytesOf(StreamRole::Answer) + TextReader::roomAfterText];

ReadSpace spaceFor(StreamRole role, ReadBlock* storage)
{
    static uint8_t* const openings[3] = {inputOpening, outputOpening, answerOpening};
    const int r = static_cast<int>(role);
    ReadBlock& block = storage != nullptr ? *storage : roleBlocks[r];
    return {storage != nullptr ? storage->bytes : openings[r], CheckStream::openingBytesOf(role), &block,
            CheckStream::readPagesOf(role)};
}

} // namespace

void CheckStream::open(const char* name, StreamRole streamRole, ReadBlock* storage)
{
    fileName = shortTextOf(name);
    role = streamRole;
    textFile.open(name, spaceFor(streamRole, storage));
    takeOpenedFile();
}

void CheckStream::openDescriptor(int descriptor, const char* name, StreamRole streamRole, ReadBlock* storage)
{
    fileName = shortTextOf(name);
    role = streamRole;
    textFile.openDescriptor(descriptor, spaceFor(streamRole, storage));
    takeOpenedFile();
}

// A file that is not there is the contestant's presentation error at once
// when it is the output; an input or answer file that is not there reads as
// empty, so the first number wanted from it fails the check and names the
// file. A fault of the machine while opening fails the check on every file.
// The open has made the first read.
void CheckStream::takeOpenedFile()
{
    if (textFile.isOpen()) {
        isOpen = true;
        keepTextBeforeMarker();
        setEnd(false);
        takeChar(); // the space of setEnd(false); loads the first character
        return;
    }
    if (!isAbsentFileError(textFile.takeError()))
        failOpen();
    isOpen = false;
    if (role == StreamRole::Output)
        reportAbsent();
    setEnd(true);
}

void CheckStream::close()
{
    if (isOpen)
        textFile.close();
    isOpen = false;
}

void CheckStream::report(Verdict verdict, const ShortText& message) const
{
    if (role == StreamRole::Output)
        concludeCheck(verdict, message);
    concludeCheck(Verdict::Failure, message + " ("_cp + fileName + ")"_cp);
}

void CheckStream::reportAbsent() const
{
    report(Verdict::PresentationError, missingFileMessage() + fileName);
}

void CheckStream::reportReadAfterEnd() const
{
    report(Verdict::Failure, readAfterEndMessage());
}

void CheckStream::reportReadError() const
{
    report(Verdict::Failure, readFailedMessage());
}

// The readable text of a file ends at its physical end or before its first
// byte 26, whichever comes first: nothing behind a 26 is ever read.
bool CheckStream::refillText()
{
    return textFile.refill() && keepTextBeforeMarker();
}

bool CheckStream::keepTextBeforeMarker()
{
    size_t count;
    const uint8_t* bytes = textFile.buffered(count);
    size_t marker = findEndMarker(bytes, count);
    if (marker < count)
        textFile.endAt(textFile.position + marker);
    return textFile.hasBuffered();
}

// The same as taking characters one by one while the lookahead is in set,
// but a run of them already in the reader's block is dropped in one step:
// a contestant's file may hold a gigabyte of blanks.
void CheckStream::skipChars(const CharSet& set)
{
    while (!atEnd() && set.has(lookahead)) {
        if (isOpen) {
            size_t count;
            const uint8_t* bytes = textFile.buffered(count);
            textFile.skipBuffered(spanOf(set, bytes, count));
        }
        takeChar();
    }
}

bool CheckStream::endAfterBlanks()
{
    skipChars(BlankChars);
    return atEnd();
}

void CheckStream::failOpen() const
{
    concludeCheck(Verdict::Failure, openFailedMessage() + fileName);
}

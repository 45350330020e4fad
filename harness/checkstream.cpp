#include "harness/checkstream.h"

#include "harness/conclusion.h"

CheckStream inputStream;
CheckStream outputStream;
CheckStream answerStream;

// A missing output file is the contestant's presentation error at once; a
// missing input or answer file reads as empty, so the first number wanted
// from it fails the check and names the file.
void CheckStream::open(const char* name, StreamRole streamRole)
{
    fileName = shortTextOf(name);
    role = streamRole;
    textFile.open(name);
    if (textFile.takeError() == 0) {
        isOpen = true;
        fileSizeOf(name);
        setEnd(false);
        takeChar(); // the space of setEnd(false); loads the first character
        return;
    }
    isOpen = false;
    if (role == StreamRole::Output)
        report(Verdict::PresentationError, "Отсутствует файл "_cp + fileName);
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

void CheckStream::reportReadAfterEnd() const
{
    report(Verdict::Failure, "Чтение после конца файла"_cp);
}

void CheckStream::reportReadError() const
{
    report(Verdict::Failure, "Ошибка чтения файла"_cp);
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

// Opened read-only: a checker has no business writing the jury's files, and
// asking for write access would fail on test data kept read-only.
int32_t fileSizeOf(const char* name)
{
    int64_t size = 0;
    if (byteFileSize(name, size) != 0)
        concludeCheck(Verdict::Failure, "Ошибка открытия файла "_cp + shortTextOf(name));
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

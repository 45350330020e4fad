#include "harness/conclusion.h"

#include "harness/checkstream.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "textutil/textutil.h"

ShortText resultFileName;
const char* resultFileArgument;
uint8_t (*reportSettledCheck)(const SettledCheck& check);

namespace {

enum Colour : uint8_t { LightGrey = 7, LightGreen = 10, LightCyan = 11, LightRed = 12, Yellow = 14 };

constexpr ShortText numberKey = ".Result Number = "_cp;
constexpr ShortText descriptionKey = ".Result Description = "_cp;
constexpr ShortText commentKey = ".Check Comments = "_cp;

// A key, a value of at most a text's capacity, CR LF.
constexpr size_t lineBytes(const ShortText& key)
{
    return key.length + ShortText::capacity + 2;
}

struct ResultFile {
    char bytes[lineBytes(numberKey) + lineBytes(descriptionKey) + lineBytes(commentKey)];
    size_t count = 0;

    void append(const ShortText& text)
    {
        __builtin_memcpy(bytes + count, text.bytes, text.length);
        count += text.length;
    }

    void writeLine(const ShortText& key, const ShortText& value)
    {
        append(key);
        append(value);
        bytes[count++] = '\r';
        bytes[count++] = '\n';
    }
};

// Three lines, each a key, a value and CR LF; returns the error of creating,
// writing or closing the file.
int writeResultFile(Verdict verdict, const ShortText& verdictText, const ShortText& comment)
{
    ResultFile file;
    file.writeLine(numberKey, decimalText(static_cast<int8_t>(verdict), 0));
    file.writeLine(descriptionKey, verdictText);
    file.writeLine(commentKey, comment);
    // The result file must never overwrite a file the check is reading.
    const CheckStream* const streams[] = {&inputStream, &outputStream, &answerStream};
    int reading[3];
    size_t readingCount = 0;
    for (const CheckStream* stream : streams)
        if (stream->isOpen)
            reading[readingCount++] = stream->textFile.fd;
    return writeNewFile(resultFileArgument, file.bytes, file.count, reading, readingCount);
}

void closeStreams()
{
    inputStream.close();
    outputStream.close();
    answerStream.close();
}

// The state of one conclusion in progress.
struct Conclusion {
    Verdict verdict;   // the caller's, until extra output or a failure changes it
    ShortText comment; // a copy: the caller's text is never changed
    ShortText verdictText;
};

bool toConsole()
{
    return resultFileName.empty() && reportSettledCheck == nullptr;
}

// Records the verdict's text; on the console it is shown at once.
void showVerdict(Conclusion& c, uint8_t colour, const ShortText& text)
{
    c.verdictText = text;
    if (toConsole())
        consoleWrite(colour, text.bytes, text.length);
}

// A failure is for the console alone, never the result file.
[[gnu::noinline]] void failCheck(Conclusion& c, const ShortText& message)
{
    resultFileName = {};
    c.verdict = Verdict::Failure;
    c.comment = message;
    showVerdict(c, LightRed, failureText);
    if (toConsole())
        soundTone(100, 30);
}

// An ok verdict stands only when nothing but blanks follows the last value
// read. A read error here ends the run from a new conclusion; nothing has
// been shown yet.
[[gnu::noinline]] void settleOk(Conclusion& c)
{
    if (outputStream.endAfterBlanks()) {
        showVerdict(c, LightGreen, okText);
        return;
    }
    showVerdict(c, LightCyan, presentationErrorText);
    c.verdict = Verdict::PresentationError;
    c.comment = "Лишняя информация в выходном файле"_cp;
}

bool isRefused(Verdict verdict)
{
    return static_cast<int8_t>(verdict) == 3 || static_cast<int8_t>(verdict) == 4;
}

// Every value outside 0 to 5 is a partial verdict, scored verdict - 6.
[[gnu::noinline]] void showPartial(Conclusion& c)
{
    int8_t value = static_cast<int8_t>(c.verdict);
    ShortText score = c.verdict == Verdict::Partial ? ShortText{} : decimalText(value - 6, 0);
    showVerdict(c, Yellow, "PC"_cp + score + " Частично верный ответ"_cp);
}

void settleVerdict(Conclusion& c)
{
    switch (c.verdict) {
    case Verdict::Ok: return settleOk(c);
    case Verdict::WrongAnswer: return showVerdict(c, LightRed, wrongAnswerText);
    case Verdict::PresentationError: return showVerdict(c, LightRed, presentationErrorText);
    case Verdict::Failure: return failCheck(c, c.comment);
    default:
        if (isRefused(c.verdict))
            return failCheck(c, "Неверный код результата проверки"_cp);
        return showPartial(c);
    }
}

[[gnu::noinline]] void writeReport(Conclusion& c)
{
    if (writeResultFile(c.verdict, c.verdictText, c.comment) != 0)
        failCheck(c, "Невозможно создать файл с результатом проверки "_cp + resultFileName);
}

[[gnu::noinline]] void showComment(Conclusion& c)
{
    ShortText line = " "_cp;
    appendBytes(line, c.comment.bytes, c.comment.length);
    appendBytes(line, " \r\n", 3);
    showVerdict(c, LightGrey, line);
}

// A failure leaves the streams open; otherwise the exit code is the
// verdict's 8-bit pattern on the console and 0 after a result file.
[[noreturn]] void endProcess(const Conclusion& c)
{
    if (c.verdict == Verdict::Failure)
        exitProcess(static_cast<uint8_t>(Verdict::Failure));
    closeStreams();
    exitProcess(toConsole() ? static_cast<uint8_t>(c.verdict) : 0);
}

[[gnu::noinline]] [[noreturn]] void handOver(const Conclusion& c)
{
    uint8_t exitCode = reportSettledCheck({c.verdict, c.verdictText, c.comment});
    closeStreams();
    exitProcess(exitCode);
}

} // namespace

void concludeCheck(Verdict verdict, ShortText comment)
{
    Conclusion c{verdict, comment, {}};
    settleVerdict(c);
    if (reportSettledCheck != nullptr)
        handOver(c);
    if (!toConsole())
        writeReport(c);
    if (toConsole())
        showComment(c);
    endProcess(c);
}

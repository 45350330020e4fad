#include "harness/conclusion.h"

#include "harness/checkstream.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "textutil/display.h"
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

// A file named on the command line, which the result file must not
// overwrite: by the descriptor its stream has open, or else by its name,
// when the file is missing or the conclusion came before its open.
KeptFile keptFileOf(const CheckStream& stream, int argument)
{
    return stream.isOpen ? KeptFile{stream.textFile.fd, nullptr} : KeptFile{-1, argumentText(argument)};
}

// Three lines, each a key, a value and CR LF; returns the error of creating,
// writing or closing the file.
int writeResultFile(Verdict verdict, const ShortText& verdictText, const ShortText& comment)
{
    ResultFile file;
    file.writeLine(numberKey, decimalText(static_cast<int8_t>(verdict), 0));
    file.writeLine(descriptionKey, verdictText);
    file.writeLine(commentKey, comment);
    const KeptFile kept[] = {keptFileOf(inputStream, 1), keptFileOf(outputStream, 2), keptFileOf(answerStream, 3)};
    return writeNewFile(resultFileArgument, file.bytes, file.count, kept, 3);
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
    uint8_t colour; // of the verdict's text on the console
};

// Records the verdict's text and its colour; the console report is written
// whole at the end.
void showVerdict(Conclusion& c, uint8_t colour, const ShortText& text)
{
    c.verdictText = text;
    c.colour = colour;
}

// A failure is for the console alone, never the result file.
[[gnu::noinline]] void failCheck(Conclusion& c, const ShortText& message)
{
    resultFileName = {};
    c.verdict = Verdict::Failure;
    c.comment = message;
    showVerdict(c, LightRed, failureText);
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

// Whether the report is in the result file. When the file cannot be made,
// the check fails, and that is reported on the console instead.
[[gnu::noinline]] bool writtenToResultFile(Conclusion& c)
{
    if (writeResultFile(c.verdict, c.verdictText, c.comment) == 0)
        return true;
    failCheck(c, "Невозможно создать файл с результатом проверки "_cp + resultFileName);
    return false;
}

// A text as a person reads it on the terminal.
struct ShownText {
    char bytes[ShortText::capacity * maxShownBytes];
    size_t count = 0;
};

ShownText shownOnTerminal(const ShortText& text)
{
    ShownText shown;
    const ShownPlace place = {consoleTakesUtf8(), true};
    for (int i = 0; i < text.length; i++)
        shown.count += putShown(shown.bytes + shown.count, static_cast<uint8_t>(text.bytes[i]), place);
    return shown;
}

// The bell rings between a failure's verdict and its comment.
[[gnu::cold, gnu::noinline]] void showOnTerminal(const Conclusion& c, const ShortText& commentLine)
{
    const ShownText verdict = shownOnTerminal(c.verdictText), comment = shownOnTerminal(commentLine);
    ConsolePiece pieces[3] = {{verdict.bytes, verdict.count, c.colour}};
    size_t count = 1;
    if (c.verdict == Verdict::Failure)
        pieces[count++] = {"\a", 1, noColour};
    pieces[count++] = {comment.bytes, comment.count, LightGrey};
    consoleWrite(pieces, count);
}

// The verdict's text in its colour, then the comment line in light grey,
// in one write: a write that fails loses all of the report or none.
[[gnu::noinline]] void showOnConsole(const Conclusion& c)
{
    ShortText line = " "_cp;
    appendBytes(line, c.comment.bytes, c.comment.length);
    appendBytes(line, " \r\n", 3);
    if (consoleIsTerminal())
        return showOnTerminal(c, line);
    const ConsolePiece pieces[] = {{c.verdictText.bytes, c.verdictText.length, c.colour},
                                   {line.bytes, line.length, LightGrey}};
    consoleWrite(pieces, 2);
}

// A failure leaves the streams open; otherwise the exit code is the
// verdict's on the console and exitAfterResultFile after a result file.
[[noreturn]] void endProcess(const Conclusion& c, bool inResultFile)
{
    if (c.verdict == Verdict::Failure)
        exitProcess(exitCodeOf(Verdict::Failure));
    closeStreams();
    exitProcess(inResultFile ? exitAfterResultFile : exitCodeOf(c.verdict));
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
    Conclusion c{verdict, comment, {}, 0};
    settleVerdict(c);
    if (reportSettledCheck != nullptr)
        handOver(c);
    const bool inResultFile = !resultFileName.empty() && writtenToResultFile(c);
    if (!inResultFile)
        showOnConsole(c);
    endProcess(c, inResultFile);
}

#include "harness/conclusion.h"

#include "harness/checkstream.h"
#include "harness/consolereport.h"
#include "harness/messages.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "textutil/display.h"
#include "textutil/textutil.h"

const char* resultFileArgument;
void (*handOverSettledCheck)(const SettledCheck& check);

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

// The state of one conclusion in progress.
struct Conclusion {
    Verdict verdict;   // the caller's, until extra output or a failure changes it
    ShortText comment; // a copy: the caller's text is never changed
    ShortText verdictText;
    uint8_t colour; // of the verdict's text on the console
};

// Records the verdict's text and its colour; the console report is written
// whole at the end.
[[gnu::noinline]] void showVerdict(Conclusion& c, uint8_t colour, const ShortText& text)
{
    c.verdictText = text;
    c.colour = colour;
}

// A failure is for the console alone, never the result file.
[[gnu::noinline]] void failCheck(Conclusion& c, const ShortText& message)
{
    resultFileArgument = "";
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
    c.comment = extraOutputMessage();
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
            return failCheck(c, refusedVerdictMessage());
        return showPartial(c);
    }
}

[[gnu::cold, gnu::noinline]] void failResultFile(Conclusion& c)
{
    failCheck(c, resultFileFailedMessage() + shortTextOf(resultFileArgument));
}

// Whether the report is in the result file. When the file cannot be made,
// the check fails, and that is reported on the console instead.
[[gnu::noinline]] bool writtenToResultFile(Conclusion& c)
{
    if (writeResultFile(c.verdict, c.verdictText, c.comment) == 0)
        return true;
    failResultFile(c);
    return false;
}

// On a terminal each text is shown as a person should see it; the bell is
// no text.
[[gnu::cold, gnu::noinline]] void showOnTerminal(ConsolePiece* pieces, size_t count)
{
    char shown[2][ShortText::capacity * maxShownBytes];
    const ShownPlace place = {consoleTakesUtf8(), true};
    for (size_t i = 0, texts = 0; i < count; i++) {
        if (pieces[i].colour == noColour)
            continue;
        char* out = shown[texts++];
        size_t length = 0;
        for (size_t b = 0; b < pieces[i].count; b++)
            length += putShown(out + length, static_cast<uint8_t>(pieces[i].bytes[b]), place);
        pieces[i] = {out, length, pieces[i].colour};
    }
    consoleWrite(pieces, count);
}

// The verdict's text in its colour, the bell on a terminal after a failure,
// then the comment line in light grey: in one write, so that a write that
// fails loses all of the report or none.
[[gnu::noinline]] void showOnConsole(const Conclusion& c)
{
    ShortText line = reportCommentHead;
    appendBytes(line, c.comment.bytes, c.comment.length);
    appendBytes(line, reportCommentEnd.bytes, reportCommentEnd.length);
    const bool terminal = consoleIsTerminal();
    ConsolePiece pieces[3] = {{c.verdictText.bytes, c.verdictText.length, c.colour}};
    size_t count = 1;
    if (c.verdict == Verdict::Failure && terminal)
        pieces[count++] = {"\a", 1, noColour};
    pieces[count++] = {line.bytes, line.length, LightGrey};
    if (terminal)
        return showOnTerminal(pieces, count);
    consoleWrite(pieces, count);
}

// The exit code is the verdict's on the console and exitAfterResultFile
// after a result file. The end of the process closes the three files: a
// close of a file only read has nothing to report, and its errors would be
// ignored anyway.
[[noreturn]] void endProcess(const Conclusion& c, bool inResultFile)
{
    if (c.verdict == Verdict::Failure)
        exitProcess(exitCodeOf(Verdict::Failure));
    exitProcess(inResultFile ? exitAfterResultFile : exitCodeOf(c.verdict));
}

// Out of line, with its copy of the texts: the conclusion's own frame stays
// small.
[[gnu::cold, gnu::noinline]] void handOver(const Conclusion& c)
{
    handOverSettledCheck({c.verdict, c.verdictText, c.comment});
}

} // namespace

void concludeCheck(Verdict verdict, ShortText comment)
{
    Conclusion c{verdict, comment, {}, 0};
    settleVerdict(c);
    if (handOverSettledCheck != nullptr)
        handOver(c);
    const bool named = resultFileArgument != nullptr && resultFileArgument[0] != '\0';
    const bool inResultFile = named && writtenToResultFile(c);
    if (!inResultFile)
        showOnConsole(c);
    endProcess(c, inResultFile);
}

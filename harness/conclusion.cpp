#include "harness/conclusion.h"

#include "harness/checkstream.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "textutil/textutil.h"

ShortText resultFileName;
const char* resultFilePath;

namespace {

enum Colour : uint8_t { LightGrey = 7, LightGreen = 10, LightCyan = 11, LightRed = 12, Yellow = 14 };

struct ResultFile {
    char bytes[3 * (32 + ShortText::capacity)];
    size_t count = 0;

    void writeLine(const ShortText& key, const ShortText& value)
    {
        for (const ShortText* piece : {&key, &value})
            for (char byte : piece->view())
                bytes[count++] = byte;
        bytes[count++] = '\r';
        bytes[count++] = '\n';
    }
};

// Three lines, each a key, a value and CR LF; returns the error of creating,
// writing or closing the file.
int writeResultFile(Verdict verdict, const ShortText& verdictText, const ShortText& comment)
{
    ResultFile file;
    file.writeLine(".Result Number = "_cp, decimalText(static_cast<int8_t>(verdict), 0));
    file.writeLine(".Result Description = "_cp, verdictText);
    file.writeLine(".Check Comments = "_cp, comment);
    // The result file must never overwrite a file the check is reading.
    int reading[3];
    size_t readingCount = 0;
    for (const CheckStream* stream : {&inputStream, &outputStream, &answerStream})
        if (stream->isOpen)
            reading[readingCount++] = stream->textFile.fd;
    return writeNewFile(resultFilePath, file.bytes, file.count, reading, readingCount);
}

void closeStreams()
{
    inputStream.close();
    outputStream.close();
    answerStream.close();
}

} // namespace

void concludeCheck(Verdict verdict, ShortText comment)
{
    ShortText verdictText;

    auto showVerdict = [&](uint8_t colour, const ShortText& text) {
        verdictText = text;
        if (resultFileName.empty())
            consoleWrite(colour, text.bytes, text.length);
    };
    // A failure is for the console alone, never the result file.
    auto failCheck = [&](const ShortText& message) {
        resultFileName = {};
        verdict = Verdict::Failure;
        comment = message;
        showVerdict(LightRed, "ОШИБКА"_cp);
        soundTone(100, 30);
    };

    switch (static_cast<int8_t>(verdict)) {
    case 0:
        // A read error here ends the run from a new conclusion; nothing has
        // been shown yet.
        if (outputStream.endAfterBlanks()) {
            showVerdict(LightGreen, "ok"_cp);
        } else {
            showVerdict(LightCyan, "PE Неверный формат вывода"_cp);
            verdict = Verdict::PresentationError;
            comment = "Лишняя информация в выходном файле"_cp;
        }
        break;
    case 1:
        showVerdict(LightRed, "WA Неверный ответ"_cp);
        break;
    case 2:
        showVerdict(LightRed, "PE Неверный формат вывода"_cp);
        break;
    case 3:
    case 4:
        failCheck("Неверный код результата проверки"_cp);
        break;
    case 5:
        failCheck(comment);
        break;
    default: {
        int8_t value = static_cast<int8_t>(verdict);
        ShortText score = value == 6 ? ShortText{} : decimalText(value - 6, 0);
        showVerdict(Yellow, "PC"_cp + score + " Частично верный ответ"_cp);
    }
    }

    if (!resultFileName.empty() && writeResultFile(verdict, verdictText, comment) != 0)
        failCheck("Невозможно создать файл с результатом проверки "_cp + resultFileName);

    if (resultFileName.empty())
        showVerdict(LightGrey, " "_cp + comment + " \r\n"_cp);

    if (verdict == Verdict::Failure)
        exitProcess(5); // the streams are left open
    closeStreams();
    exitProcess(resultFileName.empty() ? static_cast<uint8_t>(verdict) : 0);
}

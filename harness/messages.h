// The harness's own messages, each written once: the faults of reading the
// three files, of the conclusion and of the command line, here for a model
// of the checker's reading to take too.
#pragma once

#include "textutil/shorttext.h"

// Followed by the file's name.
constexpr ShortText missingFileMessage()
{
    return "Отсутствует файл "_cp;
}
constexpr ShortText openFailedMessage()
{
    return "Ошибка открытия файла "_cp;
}

constexpr ShortText readAfterEndMessage()
{
    return "Чтение после конца файла"_cp;
}
constexpr ShortText readFailedMessage()
{
    return "Ошибка чтения файла"_cp;
}
constexpr ShortText lineTooLongMessage()
{
    return "Слишком длинная строка во входном файле"_cp;
}
constexpr ShortText noNumberLeftMessage()
{
    return "Неожиданный конец файла, ожидалось целое число"_cp;
}

// "Вместо \"" + the token + "\" ожидалось целое число", cut at 255 bytes.
inline ShortText notANumberMessage(const ShortText& token)
{
    return "Вместо \""_cp + token + "\" ожидалось целое число"_cp;
}

constexpr ShortText extraOutputMessage()
{
    return "Лишняя информация в выходном файле"_cp;
}
constexpr ShortText refusedVerdictMessage()
{
    return "Неверный код результата проверки"_cp;
}
// Followed by the result file's name.
constexpr ShortText resultFileFailedMessage()
{
    return "Невозможно создать файл с результатом проверки "_cp;
}

// The usage: usageHead, the program's name, usageTail.
constexpr ShortText usageHead()
{
    return "Тестирующая программа должна вызываться со следующими параметрами:\r\n"_cp;
}
constexpr ShortText usageTail()
{
    return " <input file> <output file> <answer file> [<result file>]"_cp;
}

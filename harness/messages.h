// The harness's own messages, each written once: the faults of reading the
// three files, of the conclusion and of the command line, here for a model
// of the checker's reading to take too.
#pragma once

#include "textutil/shorttext.h"

// Followed by the file's name.
inline constexpr ShortText missingFileMessage = "Отсутствует файл "_cp;
inline constexpr ShortText openFailedMessage = "Ошибка открытия файла "_cp;

inline constexpr ShortText readAfterEndMessage = "Чтение после конца файла"_cp;
inline constexpr ShortText readFailedMessage = "Ошибка чтения файла"_cp;
inline constexpr ShortText lineTooLongMessage = "Слишком длинная строка во входном файле"_cp;
inline constexpr ShortText noNumberLeftMessage = "Неожиданный конец файла, ожидалось целое число"_cp;

// "Вместо \"" + the token + "\" ожидалось целое число", cut at 255 bytes.
inline ShortText notANumberMessage(const ShortText& token)
{
    return "Вместо \""_cp + token + "\" ожидалось целое число"_cp;
}

inline constexpr ShortText extraOutputMessage = "Лишняя информация в выходном файле"_cp;
inline constexpr ShortText refusedVerdictMessage = "Неверный код результата проверки"_cp;
// Followed by the result file's name.
inline constexpr ShortText resultFileFailedMessage = "Невозможно создать файл с результатом проверки "_cp;

// The usage: usageHead, the program's name, usageTail.
inline constexpr ShortText usageHead = "Тестирующая программа должна вызываться со следующими параметрами:\r\n"_cp;
inline constexpr ShortText usageTail = " <input file> <output file> <answer file> [<result file>]"_cp;

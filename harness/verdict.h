// The verdict of a check: a signed 8-bit value. 3 and 4 are refused; 6 and
// every value outside 0 to 5, negatives included, is a partial verdict with
// the score verdict - 6.
#pragma once

#include <stdint.h>

#include "textutil/shorttext.h"

enum class Verdict : int8_t {
    Ok = 0,
    WrongAnswer = 1,
    PresentationError = 2,
    Failure = 5,
    Partial = 6,
};

// The verdicts' texts, as the console and the result file show them.
inline constexpr ShortText okText = "ok"_cp;
inline constexpr ShortText wrongAnswerText = "WA Неверный ответ"_cp;
inline constexpr ShortText presentationErrorText = "PE Неверный формат вывода"_cp;
inline constexpr ShortText failureText = "ОШИБКА"_cp;

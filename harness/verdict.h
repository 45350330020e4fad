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

// The exit code of a verdict reported on the console: its 8-bit pattern, so
// that -1 gives 255. A failure always ends with this code, and every other
// verdict with exitAfterResultFile once the result file is written.
constexpr uint8_t exitCodeOf(Verdict verdict)
{
    return static_cast<uint8_t>(verdict);
}

inline constexpr uint8_t exitAfterResultFile = 0;

// The verdicts' texts, as the console and the result file show them.
inline constexpr ShortText okText = "ok"_cp;
inline constexpr ShortText wrongAnswerText = "WA Неверный ответ"_cp;
inline constexpr ShortText presentationErrorText = "PE Неверный формат вывода"_cp;
inline constexpr ShortText failureText = "ОШИБКА"_cp;

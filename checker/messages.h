// The check's own comments, each written once, here for a model of the
// checker's reading and a judge's summary to take too.
#pragma once

#include "textutil/shorttext.h"

// A performer number of the test that is no number: the jury's fault.
inline constexpr ShortText badPerformerMessage = "Неверный номер артиста в тесте"_cp;

// Followed by the value.
inline constexpr ShortText notZeroOrOneMessage = "Встретилось число, отличное от 0 и 1: "_cp;
inline constexpr ShortText singerWithoutMessage = "Поющий исполнитель вышел без м/ф"_cp;
// Followed by the moment.
inline constexpr ShortText leftShortageMessage = "Слева недостаток м/ф в момент "_cp;
inline constexpr ShortText rightShortageMessage = "Справа недостаток м/ф в момент "_cp;
// Followed by "S м/ф вместо J": the plan's sum against the jury's total.
inline constexpr ShortText notOptimalMessage = "Не оптимально - "_cp;
inline constexpr ShortText betterThanJury = "Решение лучше чем у жюри: "_cp;
inline constexpr ShortText insteadOfMessage = " м/ф вместо "_cp;

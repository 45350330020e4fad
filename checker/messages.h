// The check's own comments, each written once, here for a model of the
// checker's reading and a judge's summary to take too.
#pragma once

#include "textutil/shorttext.h"

// A performer number of the test that is no number: the jury's fault.
constexpr ShortText badPerformerMessage()
{
    return "Неверный номер артиста в тесте"_cp;
}

// Followed by the value.
constexpr ShortText notZeroOrOneMessage()
{
    return "Встретилось число, отличное от 0 и 1: "_cp;
}
constexpr ShortText singerWithoutMessage()
{
    return "Поющий исполнитель вышел без м/ф"_cp;
}
// Followed by the moment.
constexpr ShortText leftShortageMessage()
{
    return "Слева недостаток м/ф в момент "_cp;
}
constexpr ShortText rightShortageMessage()
{
    return "Справа недостаток м/ф в момент "_cp;
}
// Followed by "S м/ф вместо J": the plan's sum against the jury's total.
constexpr ShortText notOptimalMessage()
{
    return "Не оптимально - "_cp;
}
inline constexpr ShortText betterThanJury = "Решение лучше чем у жюри: "_cp;
constexpr ShortText insteadOfMessage()
{
    return " м/ф вместо "_cp;
}

/*
 * Today is the fixed date while one is set, else the system date.
 */
#include "platform/Clock.h"

namespace {
QDate g_fixed;
}

QDate Clock::today()
{
    return g_fixed.isValid() ? g_fixed : QDate::currentDate();
}

void Clock::setToday(const QDate &date)
{
    g_fixed = date;
}

#pragma once
// "Today" comes from one clock, so that tests can fix the day.

#include <QDate>

class Clock {
public:
    static QDate today();
    // Fixes today's date (tests); an invalid date returns to the system clock.
    static void setToday(const QDate &date);
};

// Sets the day for the lifetime of the object.
class FixedToday {
public:
    explicit FixedToday(const QDate &d) { Clock::setToday(d); }
    ~FixedToday() { Clock::setToday(QDate()); }
};

/*
 * Groups timed values into whole seconds and turns a frame's time text into the milliseconds that
 * grouping needs. One second is open at a time; a value of another second or a passed cutoff moves
 * it to the finished list, which the caller empties.
 */
#include "dashboard/secondaggregate.h"

#include <algorithm>
#include <utility>

namespace dashboard {

namespace {

// Rounds down where C++ division rounds towards zero: -1 ms gives second -1, not 0, so seconds
// before 1970 keep their full length.
qint64 FloorDiv(qint64 a, qint64 b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 DaysFromCivil(qint64 y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969,
    // era 4, day 135080 of it: 584388 + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    const qint64 era = FloorDiv(y, 400);
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

// The caller must have checked the length; value stays untouched on failure.
bool Digits(const QString& text, qsizetype at, qsizetype n, int* value) {
    int v = 0;
    for (qsizetype i = at; i < at + n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return false;
        }
        v = v * 10 + (c - u'0');
    }
    *value = v;
    return true;
}

} // namespace

void SecondAccumulator::Add(qint64 ms, double gf, bool bad) {
    const qint64 second = FloorDiv(ms, 1000);
    if (open && open->second != second) {
        finished.push_back(*open);
        open.reset();
    }
    if (!open) {
        // The first value is both lowest and highest; starting from 0 would falsify the minimum.
        open = SecondAggregate{second, 0, 0.0, gf, gf, 0};
    }
    ++open->count;
    open->sum += gf;
    open->min = std::min(open->min, gf);
    open->max = std::max(open->max, gf);
    open->bad += bad ? 1 : 0;
}

void SecondAccumulator::FinishBefore(qint64 cutoffMs) {
    // Second 5 ends at 6000 ms: a cutoff of 6000 finishes it, 5999 does not.
    if (open && (open->second + 1) * 1000 <= cutoffMs) {
        finished.push_back(*open);
        open.reset();
    }
}

std::vector<SecondAggregate> SecondAccumulator::TakeFinished() {
    return std::exchange(finished, {});
}

std::optional<qint64> FrameTimeMs(const QString& text) {
    // YYYY-MM-DDTHH:MM:SS[.mmm]Z
    const qsizetype n = text.size();
    // The length is tested first, so the fixed positions exist.
    if ((n != 20 && n != 24) || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' ||
        text[13] != u':' || text[16] != u':' || text[n - 1] != u'Z' ||
        (n == 24 && text[19] != u'.')) {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    if (!Digits(text, 0, 4, &year) || !Digits(text, 5, 2, &month) || !Digits(text, 8, 2, &day) ||
        !Digits(text, 11, 2, &hour) || !Digits(text, 14, 2, &minute) ||
        !Digits(text, 17, 2, &second) || (n == 24 && !Digits(text, 20, 3, &ms))) {
        return std::nullopt;
    }
    static constexpr int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February is allowed 29 days by the table and then checked for a leap year; a leap second,
    // 60, is refused.
    if (month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const qint64 days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + ms;
}

} // namespace dashboard

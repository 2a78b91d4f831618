// Timecfgmx: one row of the trading-time table, the trading sections of one
// market (and code pattern) as the time-share and K-line screens lay out
// their time axes: timeArray holds the sections' start and end minutes of
// the day, in pairs, as decimal texts.
//
// Plain value; main thread.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

namespace kiv::platform {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace kiv::platform

struct Timecfgmx {
    // The market's short name as the file writes it, quotes included
    // ("'US'"); null until set.
    QString strjc;
    // The code pattern; "?" is a wildcard position.
    QString pzdm = QStringLiteral("????");
    // Not set by the loader.
    std::int32_t theSetcode = 0;
    // Trading sections of the row (2, 3 or 4).
    std::int32_t secNum = 0;
    // The day's trading minutes.
    std::int32_t allMinNum = 0;
    // Minutes of the day (hour * 60 + minute) in decimal text: section
    // starts and ends in pairs, padded with the last end.
    QStringList timeArray;

    // How well the pattern matches the code: the length of the pattern's
    // fixed prefix (up to its first "?") when the code begins with it, 0
    // for a pattern that matches everything ("????", "(null)"), -1 for no
    // match. Screens take, among the rows of a market, the largest result
    // that is not -1 (the first of equal ones).
    std::int32_t GetSameIndex(const QString& code) const;
    // Sets pzdm (only a different text changes it).
    void setPzdms(const QString& text);
    // A new row with the same fields and its own time list.
    Timecfgmx deepcopy() const { return *this; }

    // Keyed archiving: the fields under their own names.
    static QString archiveClassName() { return QStringLiteral("Timecfgmx"); }
    void encodeWithCoder(kiv::platform::KeyedArchiver& coder) const;
    void initWithCoder(const kiv::platform::KeyedUnarchiver& coder);

    bool operator==(const Timecfgmx&) const = default;
};

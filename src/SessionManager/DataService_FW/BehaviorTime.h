// The behaviour records' clock and its local-time texts. Every time of the
// behaviour service comes from the application core's clock, which tests
// replace.
#pragma once

#include <cstdint>
#include <string>

// Seconds since 1970 of the core's clock.
std::int64_t BehaviorNow();

// A moment as local time: "%04d-%02d-%02d %02d:%02d:%02d", its date and its
// time of day.
struct BehaviorTimeText {
    std::string stamp, date, time;
    static BehaviorTimeText Of(std::int64_t tSeconds);
};

// Seconds since 1970 of a local "YYYY-MM-DD HH:MM:SS" text (0 when it does
// not read as one).
std::int64_t BehaviorParseLocal(const std::string& text);
// Days from the local date of tEarlier to that of tLater.
int BehaviorDayDiff(std::int64_t tEarlier, std::int64_t tLater);
// The text without every occurrence of the character.
std::string BehaviorWithout(std::string text, char c);

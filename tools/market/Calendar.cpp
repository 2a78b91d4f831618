/*
 * Does its date arithmetic on day numbers: the public functions turn a yyyymmdd date into a day
 * number, step or count there, and turn the result back. A day trades when it is a weekday outside
 * the closure table, which is converted once on first use and then just read. Outside the table's
 * years the weekday alone decides, so holidays there count as trading days. Dates are not checked
 * for validity.
 */
#include "market/Calendar.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace market {

namespace {

// Weekdays the Shanghai and Shenzhen exchanges stayed shut, from the
// first date the market's series start (2016) through the holidays
// announced for 2026 and New Year's Day 2027.
constexpr int kClosedWeekdays[] = {
    20160101, 20160208, 20160209, 20160210, 20160211, 20160212, 20160404, 20160502, 20160609, 20160610, 20160915,
    20160916, 20161003, 20161004, 20161005, 20161006, 20161007, 20170102, 20170127, 20170130, 20170131, 20170201,
    20170202, 20170403, 20170404, 20170501, 20170529, 20170530, 20171002, 20171003, 20171004, 20171005, 20171006,
    20180101, 20180215, 20180216, 20180219, 20180220, 20180221, 20180405, 20180406, 20180430, 20180501, 20180618,
    20180924, 20181001, 20181002, 20181003, 20181004, 20181005, 20181231, 20190101, 20190204, 20190205, 20190206,
    20190207, 20190208, 20190405, 20190501, 20190502, 20190503, 20190607, 20190913, 20191001, 20191002, 20191003,
    20191004, 20191007, 20200101, 20200124, 20200127, 20200128, 20200129, 20200130, 20200131, 20200406, 20200501,
    20200504, 20200505, 20200625, 20200626, 20201001, 20201002, 20201005, 20201006, 20201007, 20201008, 20210101,
    20210211, 20210212, 20210215, 20210216, 20210217, 20210405, 20210503, 20210504, 20210505, 20210614, 20210920,
    20210921, 20211001, 20211004, 20211005, 20211006, 20211007, 20220103, 20220131, 20220201, 20220202, 20220203,
    20220204, 20220404, 20220405, 20220502, 20220503, 20220504, 20220603, 20220912, 20221003, 20221004, 20221005,
    20221006, 20221007, 20230102, 20230123, 20230124, 20230125, 20230126, 20230127, 20230405, 20230501, 20230502,
    20230503, 20230622, 20230623, 20230929, 20231002, 20231003, 20231004, 20231005, 20231006, 20240101, 20240209,
    20240212, 20240213, 20240214, 20240215, 20240216, 20240404, 20240405, 20240501, 20240502, 20240503, 20240610,
    20240916, 20240917, 20241001, 20241002, 20241003, 20241004, 20241007, 20250101, 20250128, 20250129, 20250130,
    20250131, 20250203, 20250204, 20250404, 20250501, 20250502, 20250505, 20250602, 20251001, 20251002, 20251003,
    20251006, 20251007, 20251008, 20260101, 20260102, 20260216, 20260217, 20260218, 20260219, 20260220, 20260223,
    20260406, 20260501, 20260504, 20260505, 20260619, 20260925, 20261001, 20261002, 20261005, 20261006, 20261007,
    20270101,
};

// Howard Hinnant's civil-date algorithms.
int DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so the leap day falls at the end and needs no special case.
    // 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 -
    // 719468 is 0. A day past its month's end runs on: 20240230 gives the number of 20240301.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Rounds towards minus infinity where plain division cuts towards zero: FloorDiv(-1, 1000) is -1,
// which keeps moments before 1970 on the right day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int WeekdayOfDay(int nDay) {
    // 1970-01-01 was a Thursday (3).
    const int w = (nDay + 3) % 7;
    // The remainder of a negative day can be negative: day -4 gives -1, moved to 6, a Sunday.
    return w < 0 ? w + 7 : w;
}

// The closures as day numbers, sorted.
const std::vector<int>& ClosedDays() {
    // Keeps the table's order, so the table must stay ascending for the binary searches. It must
    // also hold weekdays only, each once, since CountTradingDays takes off one day per entry.
    static const std::vector<int> days = [] {
        std::vector<int> v;
        v.reserve(std::size(kClosedWeekdays));
        for (int nDate : kClosedWeekdays) v.push_back(DaysFromCivil(nDate / 10000, nDate / 100 % 100, nDate % 100));
        return v;
    }();
    return days;
}

bool IsTradingDayNumber(int nDay) {
    return WeekdayOfDay(nDay) < 5 && !std::binary_search(ClosedDays().begin(), ClosedDays().end(), nDay);
}

// Trading days among the day numbers [a, b), a <= b.
int CountTradingDays(int a, int b) {
    // Whole weeks hold five weekdays each; the days left over one by one.
    const int nDays = b - a;
    // From 20240930 to 20241009 is nine days: one week gives 5, the Monday and Tuesday left over
    // give 2, and five closures leave 2.
    int nCount = nDays / 7 * 5;
    for (int n = a + nDays / 7 * 7; n < b; ++n) nCount += WeekdayOfDay(n) < 5 ? 1 : 0;
    const std::vector<int>& closed = ClosedDays();
    return nCount - static_cast<int>(std::lower_bound(closed.begin(), closed.end(), b) -
                                     std::lower_bound(closed.begin(), closed.end(), a));
}

}  // namespace

int DayNumber(int nDate) { return DaysFromCivil(nDate / 10000, nDate / 100 % 100, nDate % 100); }

// Undoes DaysFromCivil. Values 10 and 11 of mp are January and February, which belong to the next
// calendar year, hence the year added at the end.
int DateOfDay(int z) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    const int y = yoe + era * 400 + (m <= 2);
    return y * 10000 + m * 100 + d;
}

int Weekday(int nDate) { return WeekdayOfDay(DayNumber(nDate)); }

bool IsTradingDay(int nDate) { return IsTradingDayNumber(DayNumber(nDate)); }

int PrevTradingDay(int nDate) {
    int n = DayNumber(nDate) - 1;
    while (!IsTradingDayNumber(n)) --n;
    return DateOfDay(n);
}

int NextTradingDay(int nDate) {
    int n = DayNumber(nDate) + 1;
    while (!IsTradingDayNumber(n)) ++n;
    return DateOfDay(n);
}

int TradingDayOnOrBefore(int nDate) { return IsTradingDay(nDate) ? nDate : PrevTradingDay(nDate); }

int TradingDaysBetween(int nFrom, int nTo) {
    const int a = DayNumber(nFrom);
    const int b = DayNumber(nTo);
    return b <= a ? 0 : CountTradingDays(a, b);
}

int AddTradingDays(int nDate, int n) {
    // Whole weeks first, so long walks stay short; each jump leaves at least
    // one trading day to walk, so the walk ends on a trading day.
    int nDay = DayNumber(nDate);
    while (n > 5) {
        // These weeks hold at most n - 1 trading days, so n stays positive. Six days after
        // 20240930, the first jump reaches 20241007 over five closures and n stays 6, the second
        // reaches 20241014 and leaves 1, and the walk ends on 20241015.
        const int nTo = nDay + (n - 1) / 5 * 7;
        n -= CountTradingDays(nDay + 1, nTo + 1);
        nDay = nTo;
    }
    while (n < -5) {
        const int nTo = nDay - (-n - 1) / 5 * 7;
        // Counts nTo but not nDay, so the day already stood on is not counted again.
        n += CountTradingDays(nTo, nDay);
        nDay = nTo;
    }
    while (n > 0) {
        ++nDay;
        if (IsTradingDayNumber(nDay)) --n;
    }
    while (n < 0) {
        --nDay;
        if (IsTradingDayNumber(nDay)) ++n;
    }
    return DateOfDay(nDay);
}

MarketTime MarketTimeOfEpochMs(std::int64_t nEpochMs) {
    // Shifted before the split into days, so the date changes at Beijing midnight. Milliseconds
    // are dropped, and EpochMsOf gives back the start of the second.
    const std::int64_t nSeconds = FloorDiv(nEpochMs, 1000) + kBeijingOffsetSeconds;
    const int nDay = static_cast<int>(FloorDiv(nSeconds, 86400));
    MarketTime t;
    t.m_nDate = DateOfDay(nDay);
    t.m_nSeconds = static_cast<int>(nSeconds - static_cast<std::int64_t>(nDay) * 86400);
    return t;
}

std::int64_t EpochMsOf(const MarketTime& t) {
    return (static_cast<std::int64_t>(DayNumber(t.m_nDate)) * 86400 + t.m_nSeconds - kBeijingOffsetSeconds) * 1000;
}

}  // namespace market

#include "SessionManager/DataService_FW/BehaviorTime.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "SessionManager/appcore/AppClock.h"

std::int64_t BehaviorNow() { return kiv::mobile::AppClockNowSeconds(); }

namespace {

std::tm LocalOf(std::int64_t tSeconds) {
    const std::time_t t = static_cast<std::time_t>(tSeconds);
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    return tmLocal;
}

}  // namespace

BehaviorTimeText BehaviorTimeText::Of(std::int64_t tSeconds) {
    const std::tm tmLocal = LocalOf(tSeconds);
    char szDate[32], szTime[32];
    std::snprintf(szDate, sizeof szDate, "%04d-%02d-%02d", tmLocal.tm_year + 1900, tmLocal.tm_mon + 1, tmLocal.tm_mday);
    std::snprintf(szTime, sizeof szTime, "%02d:%02d:%02d", tmLocal.tm_hour, tmLocal.tm_min, tmLocal.tm_sec);
    return {std::string(szDate) + " " + szTime, szDate, szTime};
}

std::int64_t BehaviorParseLocal(const std::string& text) {
    std::tm tmLocal{};
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &tmLocal.tm_year, &tmLocal.tm_mon, &tmLocal.tm_mday,
                    &tmLocal.tm_hour, &tmLocal.tm_min, &tmLocal.tm_sec) != 6)
        return 0;
    tmLocal.tm_year -= 1900;
    tmLocal.tm_mon -= 1;
    tmLocal.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tmLocal));
}

int BehaviorDayDiff(std::int64_t tEarlier, std::int64_t tLater) {
    std::tm a = LocalOf(tEarlier), b = LocalOf(tLater);
    a.tm_hour = b.tm_hour = 12;
    a.tm_min = b.tm_min = a.tm_sec = b.tm_sec = 0;
    a.tm_isdst = b.tm_isdst = -1;
    return static_cast<int>((std::mktime(&b) - std::mktime(&a)) / 86400);
}

std::string BehaviorWithout(std::string text, char c) {
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

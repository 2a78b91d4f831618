// Two plain records of the market model: BigMarketInfo describes one
// market, XxdlInfo one information item (dated and typed, with a title, a
// source and the address of its page). Value holders only; texts are null
// until set.
#pragma once

#include <cstdint>

#include <QString>

struct BigMarketInfo {
    std::int32_t theSetcode = 0;  // market number
    std::int32_t theID = 0;       // identifier of the market entry
    QString theName;              // market name
    QString theJC;                // market short name

    bool operator==(const BigMarketInfo&) const = default;
};

struct XxdlInfo {
    std::int8_t show_id = 0;      // display marker
    std::int8_t proc_id = 0;      // processing marker
    std::int8_t info_format = 0;  // format of the content
    std::int32_t rec_id = 0;
    std::int32_t time_ymd = 0;  // date as year, month, day
    std::int32_t time_hms = 0;  // time as hour, minute, second
    std::int32_t type_id = 0;
    QString title;
    QString info_src;
    QString info_url;

    bool operator==(const XxdlInfo&) const = default;
};

// The daylight-saving switch dates of "config/mgrule.xml": the markets whose
// trading hours follow daylight saving (see timecfgInfo) start their first
// section an hour later in winter mode and count it an hour shorter in
// summer mode.
//
//   <date>
//     <a winter="20251102" summer="20260308"/>
//     <a winter="20261101" summer="20270314"/>
//   </date>
//
// Each "a" element carries one winter date and the summer date after it,
// written yyyyMMdd; a missing attribute counts as 0 (not set). Elements
// follow each other in time. The "eu" elements beside them carry the
// European switches (last Sundays of October and March) the same way.
//
// Thread-safety: plain functions over values; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

namespace kiv::quote {

struct MgRuleDates {
    std::int32_t winter = 0;
    std::int32_t summer = 0;
};

enum class DaylightSavingMode { Neither, Winter, Summer };

// Whose switches: the US markets' ("/date/a") or Europe's ("/date/eu").
enum class MgRuleZone { Us, Europe };

// The zone's elements of the file, in document order; none for a missing
// or malformed file.
std::vector<MgRuleDates> LoadMgRule(const QString& path, MgRuleZone zone = MgRuleZone::Us);

// Both zones' elements from one reading of the file.
struct MgRules {
    std::vector<MgRuleDates> us;
    std::vector<MgRuleDates> europe;
};
MgRules LoadMgRules(const QString& path);

// The mode on day nToday (yyyyMMdd). The pair in force is the last one
// with a date on or before the day (the first pair when none has one); in
// it summer mode holds once its summer date has come, else winter mode
// once its winter date has (summer wins when both have), else neither.
// With a single pair this is that pair's rule alone; an empty list is
// neither.
DaylightSavingMode DaylightSavingModeOn(const std::vector<MgRuleDates>& rules, std::int32_t nToday);

}  // namespace kiv::quote

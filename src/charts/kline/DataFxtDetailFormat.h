// The texts and colours of the bar detail box: eleven rows of label and
// value for the bar under the K-line cursor, prices coloured against the
// previous bar's close. Kept apart from the view so that every row can be
// checked without a window.
//
// Plain functions; any thread.
#pragma once

#include <array>
#include <cstdint>

#include <QString>

struct Analyse_Unit;
struct EKivSinHqInfo;

namespace kiv::charts {

// Which colour of the scheme a value is drawn in.
enum class DetailColour { Text, Up, Down, Level, Volume };

struct DetailRow {
    QString title;
    QString value;  // empty: the row shows its label only
    DetailColour colour = DetailColour::Level;
};

inline constexpr int kDetailRowCount = 11;
using DetailRows = std::array<DetailRow, kDetailRowCount>;

// Minutes since midnight as "HH:MM" (the hour without a leading zero from
// 10:00 on).
QString getTimeFromMinute(std::int32_t minutes);
// A date yyyymmdd: "-" below 999999; "M/D" for type 0 or less, "Y/M/D"
// otherwise, without leading zeros.
QString getDateFromMinute(std::int32_t date, std::int32_t type);

// A bar's volume in trading units (its bar units over the security's
// volume unit), in 万 or 亿 when large.
QString detailVolumeText(float volume, float unit);
// An amount in 万, 亿 or 万亿.
QString detailAmountText(float amount);
// Float capital c (10,000 shares) in 万 or 亿; each band holds its lower
// boundary.
QString detailCapitalText(float capital);
// The float capital a bar is measured against: the bar's own (|fSettle|)
// unless volumes are adjusted, else the quote's; 0 when neither has one.
float detailCapital(const Analyse_Unit& bar, const EKivSinHqInfo& info, bool volumesAdjusted);

// The eleven rows for bar after previous (the previous bar's close is the
// reference) of a security, in the period showType. The volume unit comes
// from the quote's market and code; turnover is the bar's shares over its
// float capital. An index leaves the turnover and float-capital values
// empty; a previous close of 0 or less shows "-" for change and amplitude.
DetailRows detailRows(const Analyse_Unit& bar, const Analyse_Unit& previous, const EKivSinHqInfo& info,
                      std::int32_t showType, bool volumesAdjusted);

}  // namespace kiv::charts

// The multi-security quote (function 4651): a page's JSON description of
// securities and columns becomes request bodies of at most 80 securities
// with one field mask; an answer of variable-length records becomes quote
// records and the page's JSON text, one row per security and one text per
// column.
//
// Answers are read through a bounded reader: a record that is not wholly
// inside the answer is dropped, so a short answer or an overstated count
// never reads past the bytes.
//
// Plain functions; reentrant.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include "quote/core/records/EKivSinHqInfo.h"

namespace kiv::quote {

inline constexpr std::uint16_t kMultiHqFuncID = 4651;
inline constexpr int kMultiHqChunk = 80;

// The mask bits a column asks for; 0 for a column outside the table.
std::uint32_t MultiHqColumnMask(int nColID);
// The mask of the columns with bit 31 (decimals) set.
std::uint32_t MultiHqMask(const QList<int>& colIDs);

struct MultiHqBody {
    std::uint32_t nTarget = 0;  // 0 for markets -1, 0 and 1, else 1
    QByteArray body;
};

struct MultiHqPlan {
    QList<int> colIDs;
    QVariantList colArray;  // "ColID" as given
    std::uint32_t nMask = 0;
    std::vector<MultiHqBody> bodies;  // target 0 first, in order
};

// The plan of a description (percent escapes allowed); none when it does
// not parse or names no security.
std::optional<MultiHqPlan> PlanMultiHq(const QString& description);

// The records of an answer body, whole records only.
std::vector<EKivSinHqInfo> DecodeMultiHq(const QByteArray& data);

// The result text: the column list and one row per record.
QString RenderMultiHq(const std::vector<EKivSinHqInfo>& records, const QList<int>& colIDs);

// A volume the answers carry as a float (inside and outside volumes), in
// whole units: rounded, 0 for anything not above 0, at most 2^32 - 1.
std::uint32_t WholeVolume(float fValue);

// The price with that many decimals (0 to 10; "%.2f" for 2).
QString FormatPrice(double dValue, int nDecimals);

// Appends the text as a JSON string literal.
void AppendJsonString(QString& out, const QString& text);

}  // namespace kiv::quote

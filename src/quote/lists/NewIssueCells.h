// What the new-issue list shows of a row's eleven texts (the data source's
// row of the new-issue answer): dates written out, the subscription number
// with as many digits as the subscription code, the market by its name,
// and "--" for a value that does not exist (a bond's P/E, a success rate
// or a listing day not known yet).
//
// Thread-safety: reentrant.
#pragma once

#include <QString>
#include <QStringList>

// The fields of a new-issue row, in the data source's order.
enum class NewIssueField {
    SubscribeDate = 0,
    SubscribeCode = 1,
    Name = 2,
    SubscribeNumber = 3,
    Price = 4,
    PE = 5,
    LotteryDate = 6,
    MaxShares = 7,
    SuccessRate = 8,
    ListDate = 9,
    Market = 10,
};

// The text shown for field k of the row (empty past the row's end).
QString NewIssueText(const QStringList& row, int field);

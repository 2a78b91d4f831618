#include "quote/lists/NewIssueCells.h"

#include <algorithm>

#include <QDate>

namespace {

const QString kNoIssueValue = QStringLiteral("--");

// A day written YYYYMMDD, as "YYYY-MM-DD"; a text that is no day stays.
QString IssueDay(const QString& text) {
    if (text.toInt() <= 0) return kNoIssueValue;
    const QDate day = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

// A value written "%.2f": none when 0.
QString IssueValue(const QString& text) {
    bool number = false;
    const double v = text.toDouble(&number);
    return number && v > -0.00001 && v < 0.00001 ? kNoIssueValue : text;
}

bool AllIssueDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

QString NewIssueText(const QStringList& row, int field) {
    if (field < 0 || field >= row.size()) return {};
    const QString& text = row[field];
    switch (NewIssueField(field)) {
        case NewIssueField::SubscribeDate:
        case NewIssueField::LotteryDate:
        case NewIssueField::ListDate: return IssueDay(text);
        case NewIssueField::SubscribeNumber: {
            // The number comes as an integer: it has the code's digits, leading
            // zeros included.
            const QString code = row.value(int(NewIssueField::SubscribeCode));
            return AllIssueDigits(text) && AllIssueDigits(code) ? text.rightJustified(code.size(), QLatin1Char('0'))
                                                                : text;
        }
        case NewIssueField::Price:
        case NewIssueField::PE: return IssueValue(text);
        case NewIssueField::SuccessRate: return text.isEmpty() ? kNoIssueValue : text;
        case NewIssueField::Market:
            if (text == QLatin1String("0")) return QStringLiteral("深圳");
            if (text == QLatin1String("1")) return QStringLiteral("上海");
            return text;
        case NewIssueField::SubscribeCode:
        case NewIssueField::Name:
        case NewIssueField::MaxShares: return text;
    }
    return text;
}

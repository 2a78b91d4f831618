/*
 * Turns a field's raw text into its display form: the field id picks a kind, and the kind picks a
 * date or time formatter. Both formatters check length, digits and ranges first and return the
 * input unchanged if a check fails.
 */
#include "trade/screens/query/grid/GridCellText.h"

namespace kivgrid {
namespace {

bool AllDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    // Empty text does not count as digits, although the loop finds nothing wrong with it.
    return !text.isEmpty();
}

QString ShownDate(const QString& text) {
    if (text.size() != 8 || !AllDigits(text)) return text;
    const int month = text.mid(4, 2).toInt(), day = text.mid(6, 2).toInt();
    // A placeholder such as "00000000" has month 0 and so stays unformatted.
    if (month < 1 || month > 12 || day < 1 || day > 31) return text;
    return text.left(4) + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.right(2);
}

QString ShownTime(const QString& text) {
    if ((text.size() != 6 && text.size() != 5) || !AllDigits(text)) return text;
    // Five digits lack the hour's zero: "93005" becomes "093005" and is shown as "09:30:05".
    const QString t = text.rightJustified(6, QLatin1Char('0'));
    if (t.left(2).toInt() > 23 || t.mid(2, 2).toInt() > 59 || t.right(2).toInt() > 59) return text;
    return t.left(2) + QLatin1Char(':') + t.mid(2, 2) + QLatin1Char(':') + t.right(2);
}

}  // namespace

CellKind CellKindOf(int fieldId) {
    switch (fieldId) {
        // Order, deal, flow and transfer dates; a contract's opening and
        // due dates.
        case 142:
        case 522:
        case 333: return CellKind::Date;
        // Order, flow and transfer times; deal times.
        case 143:
        case 154: return CellKind::Time;
        default: return CellKind::Plain;
    }
}

QString ShownCellText(int fieldId, const QString& text) {
    switch (CellKindOf(fieldId)) {
        case CellKind::Date: return ShownDate(text);
        case CellKind::Time: return ShownTime(text);
        case CellKind::Plain: break;
    }
    return text;
}

}  // namespace kivgrid

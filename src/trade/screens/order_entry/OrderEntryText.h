// Texts of the order-entry model and its form: F() gives the traditional
// characters when the user chose them; Fmt() writes a number in a price
// format such as "%.2f"; DoubleValue() and IntValue() read the number a
// text begins with, as a field's value reads it (blanks first skipped, the
// rest after the number ignored, 0 when there is none).
#pragma once

#include <climits>

#include <QRegularExpression>
#include <QString>

#include "ui/common/KivUtil.h"

namespace orderentry {

inline QString F(const QString& text) { return KivUtil::F(text).value_or(text); }

// A number in a format "%.<n>f"; two decimals for a format of another form.
inline QString Fmt(const QString& format, double value) {
    int decimals = 2;
    if (format.startsWith(QLatin1String("%.")) && format.endsWith(QLatin1Char('f')))
        decimals = format.mid(2, format.size() - 3).toInt();
    return QString::number(value, 'f', decimals);
}

// The number the text begins with: "10.5abc" reads 10.5.
inline QString LeadingNumber(const QString& text, bool fraction) {
    static const QRegularExpression decimal(QStringLiteral("^\\s*([+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+))"));
    static const QRegularExpression whole(QStringLiteral("^\\s*([+-]?[0-9]+)"));
    const QRegularExpressionMatch match = (fraction ? decimal : whole).match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

inline double DoubleValue(const QString& text) { return LeadingNumber(text, true).toDouble(); }

// Clamped to the range of a 32-bit integer.
inline int IntValue(const QString& text) {
    const QString digits = LeadingNumber(text, false);
    bool ok = false;
    const long long value = digits.toLongLong(&ok);
    if (!ok) return digits.isEmpty() ? 0 : (digits.startsWith(QLatin1Char('-')) ? INT_MIN : INT_MAX);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace orderentry

// Texts of the order-entry model: F() gives the traditional characters
// when the user chose them; Fmt() writes a number in a price format such
// as "%.2f".
#pragma once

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

}  // namespace orderentry

#include "ui/platform/widgets/Fonts.h"

#include <cmath>

#include <QFontDatabase>
#include <QStringList>

namespace kiv::platform {

QString fontFamilyFor(const QString& partFontName) {
    static const QString monospaced[] = {QStringLiteral("menlo"), QStringLiteral("monaco"), QStringLiteral("courier"),
                                         QStringLiteral("courier new")};
    const QString name = partFontName.trimmed().toLower();
    for (const QString& mono : monospaced) {
        if (name == mono || name.startsWith(mono + QLatin1Char('-'))) return QLatin1String(kCjkMonoFontFamily);
    }
    return QLatin1String(kCjkFontFamily);
}

QFont kivFont(const QString& partFontName, qreal points, bool bold) {
    QFont font(fontFamilyFor(partFontName));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
    font.setBold(bold);
    return font;
}

QFont systemFont(qreal points, bool bold) { return kivFont(QString(), points, bold); }

bool cjkFontInstalled() { return QFontDatabase::families().contains(QLatin1String(kCjkFontFamily)); }

}  // namespace kiv::platform

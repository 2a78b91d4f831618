/*
 * Reduces whatever font name a screen asks for to one choice, monospaced or not, and builds
 * pixel-sized fonts from that choice. Ordinary requests go through kivFont, which keeps the fonts
 * it makes in a per-thread table, while columnFont builds a fresh font with its own fallback list
 * on each call.
 */
#include "ui/platform/widgets/Fonts.h"

#include <cmath>

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace kiv::platform {

namespace {

// The largest size kept made: the screens' fonts are far smaller.
constexpr int kMostKeptPixels = 256;

// The match must end the name or be followed by a hyphen, so "Menlo-Bold" passes and "Menlofoo"
// does not. "Courier New" fails the "courier" entry, as a space follows, and matches the longer
// one.
bool isMonospacedName(QStringView name) {
    static constexpr QLatin1StringView monospaced[] = {QLatin1StringView("menlo"), QLatin1StringView("monaco"),
                                                       QLatin1StringView("courier"), QLatin1StringView("courier new")};
    name = name.trimmed();
    for (const QLatin1StringView mono : monospaced) {
        if (!name.startsWith(mono, Qt::CaseInsensitive)) continue;
        if (name.size() == mono.size() || name[mono.size()] == u'-') return true;
    }
    return false;
}

}  // namespace

QString fontFamilyFor(const QString& partFontName) {
    static const QString cjk = QLatin1String(kCjkFontFamily);
    static const QString mono = QLatin1String(kCjkMonoFontFamily);
    return isMonospacedName(partFontName) ? mono : cjk;
}

QFont kivFont(const QString& partFontName, qreal points, bool bold) {
    const int pixels = std::max(1, static_cast<int>(std::lround(points)));
    const bool monospaced = isMonospacedName(partFontName);
    const auto make = [&] {
        QFont font(monospaced ? QLatin1String(kCjkMonoFontFamily) : QLatin1String(kCjkFontFamily));
        font.setPixelSize(pixels);
        font.setBold(bold);
        return font;
    };
    if (pixels > kMostKeptPixels) return make();
    // Screens make the same few fonts for every label of every page: each
    // is made once per thread and handed out shared.
    thread_local QHash<int, QFont> made;
    // The low two bits hold face and weight: 14 pixels, monospaced and bold give 56 | 2 | 1 = 59.
    // The name can stay out because only its monospaced flag affects the font.
    const int key = (pixels << 2) | (monospaced ? 2 : 0) | (bold ? 1 : 0);
    const auto found = made.constFind(key);
    if (found != made.constEnd()) return *found;
    return *made.insert(key, make());
}

QFont systemFont(qreal points, bool bold) { return kivFont(QString(), points, bold); }

QFont columnFont(qreal points) {
    QFont font;
    // Order matters: Qt tries the second family only for what the first cannot supply.
    font.setFamilies({QLatin1String(kColumnFontFamily), QLatin1String(kCjkMonoFontFamily)});
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

bool cjkFontInstalled() { return QFontDatabase::families().contains(QLatin1String(kCjkFontFamily)); }

}  // namespace kiv::platform

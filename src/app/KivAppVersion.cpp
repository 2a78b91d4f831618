/*
 * Converts between a dotted version string and its two numbers, and supplies the built-in version
 * and name texts.
 */
#include "app/KivAppVersion.h"

#include <QStringList>

KivAppVersion SplitBundleVersion(const QString& version) {
    KivAppVersion result;
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() >= 2) {
        // A part that is not a number reads as 0, so "3.x" gives 3, 0.
        result.verMajor = parts.at(0).toULongLong();
        result.verMinor = parts.at(1).toULongLong();
    }
    return result;
}

QString BridgeVersionText(const KivAppVersion& version) {
    return QStringLiteral("%1.%2").arg(version.verMajor).arg(version.verMinor, 2, 10, QLatin1Char('0'));
}

QString BundleShortVersion() { return QStringLiteral(KIV_PROGRAM_VERSION); }

QString BundleName() { return QStringLiteral("岚舟湾"); }

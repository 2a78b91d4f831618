// KivUtil's folders.
#include "ui/platform/KivUtilFolders.h"

#include <QDir>
#include <QFileInfo>

#include "ui/platform/Paths.h"

QString KivUtil::GetUnZipPath() { return kiv::platform::paths::cachesFolder() + u'/'; }

QString KivUtil::GetHomePath() { return JoinPath(GetUnZipPath(), QStringLiteral("home/")); }

QString KivUtil::JoinPath(const QString& base, const QString& relative) {
    QString joined = base;
    while (joined.endsWith(u'/')) joined.chop(1);
    qsizetype nStart = 0;
    while (nStart < relative.size() && relative.at(nStart) == u'/') ++nStart;
    joined += u'/';
    joined += QStringView(relative).mid(nStart);
    return joined;
}

bool KivUtil::CreatePath(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path)) return false;
    return QDir().mkpath(path);
}

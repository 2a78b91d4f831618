#include "app/UserFileRepair.h"

#include <QFile>
#include <QFileInfo>

#include "ui/platform/AtomicFile.h"
#include "ui/platform/HomeFileCheck.h"
#include "ui/platform/PropertyList.h"

namespace kiv::app {
namespace {

QByteArray LineOf(const QVariantMap& item) {
    const int setcode = item.value(QStringLiteral("ZQSETCODE")).toInt();
    const QString code = item.value(QStringLiteral("ZQCODE")).toString();
    const bool hashed = setcode > 1 || item.value(QStringLiteral("TARGET")).toInt() == 1;
    return QByteArray::number(setcode) + (hashed ? "#" : "") + code.toLatin1();
}

QString AsideName(const QString& path) {
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(aside); ++n) aside = path + QStringLiteral(".damaged%1").arg(n);
    return aside;
}

}  // namespace

std::optional<kiv::platform::HomeFileRepair> RepairGuestWatchList(const QString& documentsFolder,
                                                                  const QString& cachesFolder) {
    const QString path = documentsFolder + QStringLiteral("/user_guest/zxg.blk");
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = file.readAll();
    file.close();

    QList<QByteArray> kept;
    QString fault;
    QList<QByteArray> lines = text.split('\n');
    const bool cut = !text.isEmpty() && !text.endsWith("\r\n");
    if (cut) fault = QStringLiteral("its last line is cut short");
    lines.removeLast();  // after the last line end (or the cut line)
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        if (kiv::platform::isWatchListLine(line)) {
            if (!kept.contains(line)) kept.append(line);
        } else if (fault.isEmpty()) {
            fault = QStringLiteral("a line names no security");
        }
    }
    QList<QByteArray> local;
    const auto copy = kiv::platform::readPropertyListFile(cachesFolder + QStringLiteral("/zxg_local.plist"));
    if (copy && copy.value().typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : copy.value().toList()) {
            const QByteArray line = LineOf(item.toMap());
            if (kiv::platform::isWatchListLine(line)) local.append(line);
        }
    }
    if (text.isEmpty() && !local.isEmpty()) fault = QStringLiteral("it is empty");
    if (fault.isEmpty()) return std::nullopt;

    for (const QByteArray& line : local) {
        if (!kept.contains(line)) kept.append(line);
    }
    QByteArray mended;
    for (const QByteArray& line : kept) mended += line + "\r\n";
    const QString aside = AsideName(path);
    if (!QFile::rename(path, aside)) return std::nullopt;
    if (!kiv::platform::writeFileAtomically(path, mended)) {
        QFile::rename(aside, path);
        return std::nullopt;
    }
    return kiv::platform::HomeFileRepair{kiv::platform::HomeFileRepair::Mended, QStringLiteral("user_guest/zxg.blk"),
                                         aside, fault + QStringLiteral("; %1 securities kept").arg(kept.size())};
}

std::vector<kiv::platform::HomeFileRepair> SetAsideUnreadablePropertyLists(const QStringList& paths) {
    std::vector<kiv::platform::HomeFileRepair> repairs;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isFile()) continue;
        const auto read = kiv::platform::readPropertyListFile(path);
        if (read) continue;
        const QString aside = AsideName(path);
        if (!QFile::rename(path, aside)) continue;
        QString reason = read.error();
        if (reason.startsWith(path)) reason = reason.mid(path.size() + 2);
        repairs.push_back({kiv::platform::HomeFileRepair::SetAside, QFileInfo(path).fileName(), aside, reason});
    }
    return repairs;
}

QStringList UserPropertyLists(const QString& cachesFolder, const QString& dataFolder) {
    return {cachesFolder + QStringLiteral("/customsetting.plist"), cachesFolder + QStringLiteral("/zxg_local.plist"),
            cachesFolder + QStringLiteral("/controllercustomsetting_userdata.plist"),
            dataFolder + QStringLiteral("/controllercustomsetting_userdata.plist"),
            dataFolder + QStringLiteral("/tradehisacc.plist")};
}

}  // namespace kiv::app

#include "quote/core/KivUserInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "quote/core/ListModels.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/PropertyList.h"

KivUserInfo::KivUserInfo() : m_home(KivUtil::GetHomePath()) {}

bool KivUserInfo::IsSafeAccountId(const QString& id) {
    if (id.isEmpty()) return false;
    for (const QChar c : id) {
        const bool bOk =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        if (!bOk) return false;
    }
    return true;
}

QString KivUserInfo::UserDir() const {
    if (!IsSafeAccountId(m_kivid)) return {};
    return KivUtil::JoinPath(m_home, QStringLiteral("user/user_") + m_kivid);
}

bool KivUserInfo::CreateUserDir() const {
    const QString dir = UserDir();
    if (dir.isEmpty() || QFileInfo::exists(dir)) return false;
    return QDir().mkpath(dir);
}

QByteArray KivUserInfo::ZxgBlkText(const QVariantList& items) {
    QString text;
    for (const QVariant& item : items) {
        const QVariantMap map = item.toMap();
        const int nSetcode = map.value(QStringLiteral("ZQSETCODE")).toInt();
        const QString code = map.value(QStringLiteral("ZQCODE")).toString();
        const QString line = map.value(QStringLiteral("TARGET")).toInt() == 1
                                 ? QStringLiteral("%1#%2").arg(nSetcode).arg(code)
                                 : QStringLiteral("%1%2").arg(nSetcode).arg(code);
        text += line + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QVariantList KivUserInfo::ZxgBlkItems(const QString& text) {
    QVariantList items;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.isEmpty()) continue;
        const QStringList parts = line.split(u'#');
        QVariantMap item;
        if (parts.size() == 2) {
            item.insert(QStringLiteral("TARGET"), 1);
            item.insert(QStringLiteral("ZQSETCODE"), parts[0].toInt());
            item.insert(QStringLiteral("ZQCODE"), parts[1]);
        } else {
            item.insert(QStringLiteral("TARGET"), 0);
            item.insert(QStringLiteral("ZQSETCODE"), line.left(1).toInt());
            item.insert(QStringLiteral("ZQCODE"), line.mid(1));
        }
        items.push_back(item);
    }
    return items;
}

bool KivUserInfo::FlushUserZxgBlk() const {
    const QString dir = UserDir();
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return false;
    QVariantList items;
    const auto local = kiv::platform::readPropertyListFile(KivUtil::GetUnZipPath() + QStringLiteral("zxg_local.plist"));
    if (local && local.value().typeId() == QMetaType::QVariantList) items = local.value().toList();
    return kiv::platform::writeFileAtomically(dir + QStringLiteral("/zxg.blk"), ZxgBlkText(items)).ok();
}

bool KivUserInfo::FlushUserZxgPlist(KIVZXGMgrProtocol* manager) const {
    const QString dir = UserDir();
    if (dir.isEmpty() || !manager) return false;
    QFile file(dir + QStringLiteral("/zxg.blk"));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QVariantList items = ZxgBlkItems(QString::fromUtf8(file.readAll()));
    if (items.isEmpty()) return false;
    return manager->ReplaceZXG(items);
}

/*
 * Keeps a text flag per key in memory and mirrors it to a property list file. The constructor
 * loads the file, reads are answered from memory, and each stored change rewrites the whole file.
 */
#include "ui/config/HQUnitViewCloseStatuCache.h"

#include <QVariantMap>

#include "ui/common/KivUtil.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/PropertyList.h"

// The function-local static is built on the first call, so the home path is read then and not
// again.
HQUnitViewCloseStatuCache& HQUnitViewCloseStatuCache::sharedInstance() {
    static HQUnitViewCloseStatuCache cache(
        KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("user/hqunitviewclosestat.plist")));
    return cache;
}

HQUnitViewCloseStatuCache::HQUnitViewCloseStatuCache(const QString& path) : m_path(path) { load(); }

void HQUnitViewCloseStatuCache::load() {
    // Clearing first means a failed read leaves an empty dictionary, not old entries.
    m_dict.clear();
    const auto dict = kiv::platform::readPropertyListFile(m_path);
    if (!dict || dict.value().typeId() != QMetaType::QVariantMap) return;
    const QVariantMap map = dict.value().toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) m_dict.insert(it.key(), it.value().toString());
}

void HQUnitViewCloseStatuCache::flush() {
    QVariantMap map;
    for (auto it = m_dict.constBegin(); it != m_dict.constEnd(); ++it) map.insert(it.key(), it.value());
    // Drops the last path piece: "/h/user/a.plist" gives "/h/user".
    KivUtil::CreatePath(m_path.section(u'/', 0, -2));
    (void)kiv::platform::writePropertyListFileKeepingCopy(m_path, map);
}

bool HQUnitViewCloseStatuCache::isClose(const QString& key, bool configFlag) const {
    const QString stored = m_dict.value(key);
    if (stored.isEmpty()) return configFlag;
    // The cut to 8 bits makes "256" count as 0, so not closed.
    return static_cast<std::int8_t>(TextIntValue(stored)) != 0;
}

void HQUnitViewCloseStatuCache::setClose(const QString& key, bool closeFlag) {
    if (key.isEmpty()) return;
    // "0" is stored rather than removed, so an expanded unit overrides a configFlag of true.
    m_dict.insert(key, closeFlag ? QStringLiteral("1") : QStringLiteral("0"));
    flush();
}

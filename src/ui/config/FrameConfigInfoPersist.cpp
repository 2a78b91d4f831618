// The persisted screen state: one dictionary of named values in
// "user/tabPersistent.plist" of the home folder, read at load and written
// whole after each change.
#include <QFileInfo>

#include "ui/common/KivUtil.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/PropertyList.h"

namespace {

QString PersistentsPath() {
    return KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("user/tabPersistent.plist"));
}

}  // namespace

void FrameConfigInfo::loadtabPersistents() {
    const QString path = PersistentsPath();
    if (!QFileInfo::exists(path)) {
        m_tabPersistents = QVariantMap();
        return;
    }
    const auto document = kiv::platform::readPropertyListFile(path);
    if (document && document.value().typeId() == QMetaType::QVariantMap) {
        m_tabPersistents = document.value().toMap();
    } else {
        m_tabPersistents.reset();
    }
}

QVariant FrameConfigInfo::getTabPersistents(const QString& key) const {
    if (!m_tabPersistents) return {};
    return m_tabPersistents->value(key);
}

void FrameConfigInfo::setTabPersistents(const QString& key, const QVariantList& value) {
    if (key.isEmpty() || value.isEmpty()) return;
    if (!m_tabPersistents) m_tabPersistents = QVariantMap();
    m_tabPersistents->insert(key, value);
}

void FrameConfigInfo::flushPersistents() {
    if (!m_tabPersistents) return;
    const QString path = PersistentsPath();
    kiv::platform::makeFolder(QFileInfo(path).absolutePath());
    // A failed write keeps the state in memory; the next flush writes it again.
    static_cast<void>(kiv::platform::writePropertyListFileKeepingCopy(path, *m_tabPersistents));
}

void FrameConfigInfo::AddHistoryStock(const QString& setcode, const QString& code) {
    const QVariantMap entry{{QStringLiteral("ZQSETCODE"), setcode}, {QStringLiteral("ZQCODE"), code}};
    QVariantList history = getTabPersistents(kHistoryStockKey).toList();
    // One security is one entry, whether a row held its market as text or
    // as a number.
    history.removeIf([&](const QVariant& old) {
        const QVariantMap held = old.toMap();
        return held.value(QStringLiteral("ZQCODE")).toString() == code &&
               held.value(QStringLiteral("ZQSETCODE")).toString().trimmed().toInt() == setcode.trimmed().toInt();
    });
    history.prepend(entry);
    while (history.size() > kHistoryStockMax) history.removeLast();
    setTabPersistents(kHistoryStockKey, history);
    flushPersistents();
}

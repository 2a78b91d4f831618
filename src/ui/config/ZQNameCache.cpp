/*
 * Keeps entries in a linked list and finds them through a hash of list iterators, which stay valid
 * while other entries come and go. Both loading and updating add entries through append(), which
 * keeps list and index in step. Updates change memory only and set m_changed; flush() is what
 * carries them to the file.
 */
#include "ui/config/ZQNameCache.h"

#include "ui/common/KivUtil.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"

ZQNameCache& ZQNameCache::sharedInstance() {
    static ZQNameCache cache(
        KivUtil::JoinPath(kiv::platform::paths::dataFolder(), QStringLiteral("zqnamecache.plist")));
    return cache;
}

ZQNameCache::ZQNameCache(const QString& path) : m_path(path) { load(); }

std::optional<ZQNameCache::Key> ZQNameCache::keyOf(const QStringList& entry) {
    // Only entries of three parts get into the index, which is what lets GetZQName take part 2
    // unchecked.
    if (entry.size() != 3) return std::nullopt;
    return Key{entry[0], TextIntValue(entry[1])};
}

void ZQNameCache::append(QStringList entry) {
    // The key is taken before the entry is moved into the list, as the move may leave its strings
    // empty.
    const std::optional<Key> key = keyOf(entry);
    const auto it = m_arr.insert(m_arr.end(), std::move(entry));
    if (key) m_index[*key].push_back(it);
}

void ZQNameCache::load() {
    m_arr.clear();
    m_index.clear();
    // Loading discards updates that were not flushed.
    m_changed = false;
    const auto list = kiv::platform::readPropertyListFile(m_path);
    if (!list || list.value().typeId() != QMetaType::QVariantList) return;
    for (const QVariant& item : list.value().toList()) {
        if (item.typeId() != QMetaType::QVariantList) continue;
        QStringList entry;
        for (const QVariant& text : item.toList()) entry.append(text.toString());
        append(std::move(entry));
    }
}

void ZQNameCache::flush() {
    if (!m_changed) return;
    QVariantList list;
    list.reserve(static_cast<qsizetype>(m_arr.size()));
    for (const QStringList& entry : m_arr) list.append(entry);
    // Everything before the last slash: "a/b/c.plist" gives "a/b".
    KivUtil::CreatePath(m_path.section(u'/', 0, -2));
    if (kiv::platform::writePropertyListFile(m_path, list)) m_changed = false;
}

std::optional<QString> ZQNameCache::GetZQName(const QString& code, std::uint32_t setcode) const {
    // Cast to signed to match the stored form: market 4294967295 is written as "-1" and looked up
    // as -1.
    const auto found = m_index.constFind(Key{code, static_cast<std::int32_t>(setcode)});
    if (found == m_index.constEnd() || found->empty()) return std::nullopt;
    return found->front()->at(2);
}

void ZQNameCache::UpdateZQInfo(const QString& code, std::uint32_t setcode, const QString& name) {
    // An empty name leaves a known one in place.
    if (code.isEmpty() || name.isEmpty()) return;
    QStringList entry{code, QString::number(static_cast<std::int32_t>(setcode)), name};
    const Key key{code, static_cast<std::int32_t>(setcode)};
    auto found = m_index.find(key);
    if (found != m_index.end() && !found->empty()) {
        const Entries::iterator first = found->front();
        // Already the newest entry, as it would be written: nothing moves.
        if (std::next(first) == m_arr.end() && *first == entry) return;
        m_arr.erase(first);
        // The index must drop the iterator together with the list entry, or the next lookup would
        // follow it to an erased element.
        found->erase(found->begin());
    }
    append(std::move(entry));
    m_changed = true;
}

// ZQNameCache: the names of securities by code and market, kept across
// runs so that a list can show a name when a quote answer comes without
// one. File: "zqnamecache.plist" in the application data folder, a
// property list whose top level is the list of entries, each
// [code, market as "%i", name]. Entries of another length are kept and
// saved again but never match.
//
// The list keeps the order of confirmation: an update of a known code and
// market removes the old entry and appends the new one at the end, and a
// lookup answers the first entry in list order. An index beside the list
// makes both constant-time.
//
// Thread-safety: sharedInstance() may be called from any thread; all other
// use is on the main thread.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

class ZQNameCache {
public:
    static ZQNameCache& sharedInstance();

    // A cache over the file at path (loaded at once).
    explicit ZQNameCache(const QString& path);

    // Replaces the list by the file's; an empty list when the file is
    // missing or unreadable.
    void load();
    // Writes the whole list atomically over the file, when it changed since
    // the last load or write; a failed write is ignored (and retried by the
    // next flush).
    void flush();

    // The name of the first entry with this code and market; none when no
    // entry matches.
    std::optional<QString> GetZQName(const QString& code, std::uint32_t setcode) const;
    // With a non-empty code and name: removes the first entry of the same
    // code and market and appends [code, market, name]. Does not save.
    void UpdateZQInfo(const QString& code, std::uint32_t setcode, const QString& name);

    // The entries in list order.
    std::vector<QStringList> entries() const { return {m_arr.begin(), m_arr.end()}; }

private:
    using Entries = std::list<QStringList>;
    struct Key {
        QString code;
        std::int32_t setcode;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.code, key.setcode); }
    static std::optional<Key> keyOf(const QStringList& entry);
    void append(QStringList entry);

    QString m_path;
    Entries m_arr;
    // The matching entries of each key, in list order (entries are only
    // ever appended, so appending here keeps that order).
    QHash<Key, std::vector<Entries::iterator>> m_index;
    bool m_changed = false;
};

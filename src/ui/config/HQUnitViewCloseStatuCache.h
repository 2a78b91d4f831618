// HQUnitViewCloseStatuCache: which quote units are collapsed, by a unit
// key the caller chooses, kept in "user/hqunitviewclosestat.plist" of the
// home folder as a dictionary of "1" (collapsed) and "0" (expanded). Every
// change is saved at once.
//
// Thread-safety: sharedInstance() may be called from any thread; all other
// use is on the main thread.
#pragma once

#include <QHash>
#include <QString>

class HQUnitViewCloseStatuCache {
public:
    static HQUnitViewCloseStatuCache& sharedInstance();

    // A cache over the file at path (loaded at once).
    explicit HQUnitViewCloseStatuCache(const QString& path);

    // Replaces the dictionary by the file's; empty when the file is missing
    // or unreadable.
    void load();
    // Writes the dictionary atomically over the file; a failed write is
    // ignored.
    void flush();

    // The stored flag of the key (its integer value cut to 8 bits), or
    // configFlag when nothing is stored.
    bool isClose(const QString& key, bool configFlag) const;
    // Stores the flag of a non-empty key and saves.
    void setClose(const QString& key, bool closeFlag);

private:
    QString m_path;
    QHash<QString, QString> m_dict;
};

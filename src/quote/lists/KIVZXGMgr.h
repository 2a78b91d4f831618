// KIVZXGMgr: the local copy of the watch-list, kept in zxg_local.plist under
// the unzip root, independent of the service's groups (three operations
// forward to those). At most 700 entries, newest first.
//
// An entry is a property-list dictionary {ZQCODE, ZQSETCODE, TARGET,
// ZQNAME}; two entries are one security when their codes are equal and
// their markets and targets are equal as integers.
//
// Thread-safety: main thread.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "quote/core/ListModels.h"

class KIVCoreSDKDelegate;

// Told of every stored change with the whole list.
class KIVZXGChangeProtocol {
public:
    virtual ~KIVZXGChangeProtocol() = default;
    virtual void zxgChange(const QVariantList& list) = 0;
};

class KIVZXGMgr : public KIVZXGMgrProtocol {
public:
    static constexpr int kMaxEntries = 700;
    // A code's UTF-8 form must fit a 100-byte text field with its
    // terminator; longer codes are refused.
    static constexpr int kMaxCodeBytes = 99;

    // Loads zxg_local.plist; when it is missing, seeds the list from the
    // home folder's user/zxg.plist or the two index entries and writes it.
    KIVZXGMgr();

    // The listener is not owned; it must outlive the store or be reset.
    void SetNotify(KIVZXGChangeProtocol* listener) { m_notify = listener; }
    const QVariantList& GetAllZXG() const { return m_array; }

    // True when added at the front and written; false when full, already
    // held, the code is too long, or the write failed (the entry then stays
    // in memory).
    bool AddZXG(const QVariantMap& entry);
    // True when the first entry of the same security was removed and written.
    bool DelZXG(const QVariantMap& entry);
    bool IsInZXG(const QVariantMap& entry) const;
    // True when the code is held on that market (-1: on any market); the
    // target is not compared.
    bool IsInZXG2(const QString& code, qint32 setcode) const;
    // Replaces the list (at most 700 entries); true when written and a
    // listener was told.
    bool ReplaceZXG(const QVariantList& items) override;

    // The service-side group of the dictionary's GroupName ("zxg" when
    // empty): add (then posts Notification_ZXGChange and
    // Notification_ZXGEditChange), delete, membership.
    bool AddZXG3(const QVariantMap& item, KIVCoreSDKDelegate* sdk);
    bool DelZXG3(const QVariantMap& item, KIVCoreSDKDelegate* sdk);
    bool IsInZXG3(const QVariantMap& item, KIVCoreSDKDelegate* sdk) const;

    static QString LocalPath();

private:
    bool Write() const;
    void Stored();

    QVariantList m_array;
    KIVZXGChangeProtocol* m_notify = nullptr;
};

// Makes the quote core create a KIVZXGMgr and a KIVLastedReviewImp when it
// starts (the other list model factories are kept).
void RegisterLocalWatchListFactories();

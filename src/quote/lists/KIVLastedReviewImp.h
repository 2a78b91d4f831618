// KIVLastedReviewImp: the securities viewed last, most recent first, at
// most 20, kept in the home folder's user/zjll.plist.
//
// Thread-safety: main thread.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "quote/core/ListModels.h"

class KIVLastedReviewImp : public KIVLastedReviewProtocol {
public:
    static constexpr int kMaxEntries = 20;

    // Reads user/zjll.plist (an empty list when it is missing or unreadable).
    KIVLastedReviewImp();

    QVariantList GetReviews() const override { return m_array; }
    // Records the entry as viewed now and writes the file; false when the
    // write failed (the list in memory has changed all the same).
    bool Review(const QVariantMap& entry);

    static QString FilePath();

private:
    QVariantList m_array;
};

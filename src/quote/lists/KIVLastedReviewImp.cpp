/*
 * Keeps the list of viewed securities in memory, read once at construction and written back whole
 * by each Review.
 */
#include "quote/lists/KIVLastedReviewImp.h"

#include <QDir>
#include <QFileInfo>

#include "ui/common/KivUtil.h"
#include "ui/platform/PropertyList.h"

namespace {

// The name takes no part, and an absent TARGET or ZQSETCODE reads as 0, so it equals a stored 0.
bool SameSecurity(const QVariantMap& a, const QVariantMap& b) {
    return a.value("ZQCODE").toString() == b.value("ZQCODE").toString() &&
           a.value("TARGET").toLongLong() == b.value("TARGET").toLongLong() &&
           a.value("ZQSETCODE").toLongLong() == b.value("ZQSETCODE").toLongLong();
}

}  // namespace

QString KIVLastedReviewImp::FilePath() {
    return KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("user/zjll.plist"));
}

KIVLastedReviewImp::KIVLastedReviewImp() {
    auto document = kiv::platform::readPropertyListFile(FilePath());
    if (document) m_array = document.value().toList();
}

bool KIVLastedReviewImp::Review(const QVariantMap& entry) {
    if (m_array.size() == kMaxEntries) m_array.removeLast();
    for (qsizetype i = 0; i < m_array.size(); ++i) {
        if (SameSecurity(m_array[i].toMap(), entry)) {
            m_array.removeAt(i);
            break;
        }
    }
    // The new map replaces the one removed above, so a changed name is taken over too.
    m_array.prepend(entry);
    // The write needs its folder, which may not exist yet in a new home folder.
    QDir().mkpath(QFileInfo(FilePath()).absolutePath());
    return kiv::platform::writePropertyListFileKeepingCopy(FilePath(), m_array).ok();
}

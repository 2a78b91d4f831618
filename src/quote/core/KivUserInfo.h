// KivUserInfo: the platform user account the quote core holds (account id,
// user id, firm id, token, branch), the user's folder under the home folder
// and the two converters between the local watch-list ("zxg_local.plist"
// beside the home folder) and the per-user watch-list file
// "<home>/user/user_<account id>/zxg.blk".
//
// zxg.blk holds one line per security, each ended by CR LF: "<market>#<code>"
// for an item with TARGET 1, "<market><code>" otherwise (read back by its
// first character as the market).
//
// The per-user folder is formed only from an account id of letters,
// digits, "_" and "-": any other id (empty, with "/" or "..") answers NO
// and touches no path.
//
// Main thread only.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class KIVZXGMgrProtocol;

class KivUserInfo {
public:
    // Sets m_home to the home folder.
    KivUserInfo();

    QString m_home;
    QString m_kivid;
    QString m_uid;
    QString m_qsid;
    QString m_token;
    QString m_yyb;
    QVariantMap m_data;

    // Makes the per-user folder and its missing parents; YES only when it
    // was made now.
    bool CreateUserDir() const;
    // Writes the local watch-list to the per-user zxg.blk (the folder must
    // exist); the result of the write.
    bool FlushUserZxgBlk() const;
    // Reads the per-user zxg.blk and hands its items to the manager's
    // ReplaceZXG; NO for no items or no manager, else the manager's result.
    bool FlushUserZxgPlist(KIVZXGMgrProtocol* manager) const;

    // The lines of zxg.blk for watch-list items, and the items of its text.
    static QByteArray ZxgBlkText(const QVariantList& items);
    static QVariantList ZxgBlkItems(const QString& text);
    // True for an account id that may name a folder.
    static bool IsSafeAccountId(const QString& id);

private:
    QString UserDir() const;
};

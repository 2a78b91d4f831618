// KivJyComboModel: the trading page's list of logged-in accounts of its
// own kind, without a window. It keeps the account labels in the order
// they logged in and the index of the one shown, adds the active account
// on MSG_LOGIN_OK, drops an account on MSG_LOGIN_QUIT (the shown one's
// quit makes the next account current and posts MSG_LOGIN_OK without user
// information) and, when the user picks a label, makes that account the
// trading core's active one and posts MSG_LOGIN_OK with its account
// dictionary. It also keeps the page's lock flag.
//
// Account label: "%1  %2 (普通)" on the ordinary page (host type 0) and
// "%1  %2 (信用)" otherwise, with the main fund account's name and number.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>
#include <QVariantMap>

class KivJyCoreV2;
class KivTC50ClientInfo;

class KivJyComboModel {
public:
    static const QString kQuitAllText;

    // hostType 0: ordinary accounts; 1: credit accounts.
    KivJyComboModel(KivJyCoreV2& core, int hostType) : m_core(core), m_nhosttype(hostType) {}

    // The host type of a trading page's item id.
    static int HostTypeOfItem(const QString& itemID);
    // The account label of a record on a page of that host type; empty
    // without a main fund account.
    static QString AccountLabel(const KivTC50ClientInfo& client, int hostType);
    // The dictionary posted with MSG_LOGIN_OK for the record.
    static QVariantMap AccountDictionary(const KivTC50ClientInfo& client);

    // A page made after logins: every logged-in account of its kind, the
    // active one shown.
    void TakeLoggedIn();
    void OnLoginSuc();
    // object: the text the quitting side sent.
    void OnQuitJy(const QString& object);
    // The user picked row; afterSwitch runs once the switch was posted.
    // False when nothing was switched.
    bool Select(int row, const std::function<void()>& afterSwitch);

    // The label shown (the combo box's title).
    const QString& title() const { return m_title; }
    const QStringList& labels() const { return m_loginzharr; }
    std::int32_t index() const { return m_nzhindex; }
    int hostType() const { return m_nhosttype; }

    bool locked() const { return m_blockflag; }
    void setLocked(bool locked) { m_blockflag = locked; }

private:
    void FillZhInfo();

    KivJyCoreV2& m_core;
    int m_nhosttype;
    std::int32_t m_nzhindex = 0;
    QStringList m_loginzharr;
    QString m_title;
    bool m_blockflag = false;
};

/*
 * Keeps the account labels, the shown index and the title, and identifies an account by its label
 * text. A login or a pick takes its record from the trading core; a quit names the label to drop.
 * FillZhInfo brings an index outside the list back into range and derives the title from it.
 * PostLoginOk then tells the program of a change: with an account dictionary after a pick, with an
 * empty one after the shown account has quit.
 */
#include "trade/screens/controllers/KivJyComboModel.h"

#include "trade/core/KivJyCoreV2.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

const QString KivJyComboModel::kQuitAllText = QStringLiteral("退出所有账户");

namespace {

void PostLoginOk(const QVariantMap& info) {
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::MSG_LOGIN_OK), QVariant(), info);
}

}  // namespace

int KivJyComboModel::HostTypeOfItem(const QString& itemID) { return itemID == QLatin1String("XYJYCOMBO") ? 1 : 0; }

QString KivJyComboModel::AccountLabel(const KivTC50ClientInfo& client, int hostType) {
    if (!client.mainzjzh()) return {};
    const QString format = hostType == 0 ? QStringLiteral("%1  %2 (普通)") : QStringLiteral("%1  %2 (信用)");
    // Name and number go in through one arg call, so a "%2" inside an account name is not
    // replaced. Name Demo with number 1001 on host type 0 gives "Demo  1001 (普通)".
    return format.arg(client.mainzjzh()->accountname(), client.mainzjzh()->account());
}

QVariantMap KivJyComboModel::AccountDictionary(const KivTC50ClientInfo& client) {
    QVariantMap info;
    if (const auto& khh = client.khh()) {
        if (!khh->account().isEmpty()) info.insert(QStringLiteral("KHH"), khh->account());
        if (!khh->accountname().isEmpty()) info.insert(QStringLiteral("Name"), khh->accountname());
    }
    if (client.mainzjzh() && !client.mainzjzh()->account().isEmpty()) {
        // The main account comes first: main 1001 with subs 1002 and 1003 gives [1001, 1002,
        // 1003]. Without a main account number the key is left out, subs included.
        QStringList accounts{client.mainzjzh()->account()};
        for (const auto& sub : client.subzjzh())
            if (sub) accounts << sub->account();
        info.insert(QStringLiteral("ZJZH"), accounts);
    }
    const auto& input = client.inputsave();
    // Numbers are stored as text. A record without saved input still gets HostType and AccontType,
    // both "0", but no BranchID.
    info.insert(QStringLiteral("HostType"), QString::number(input ? input->hostType() : 0));
    info.insert(QStringLiteral("SessionID"), QString::number(client.sessionid()));
    info.insert(QStringLiteral("QSID"), QString::number(client.qsid()));
    info.insert(QStringLiteral("AccontType"), QString::number(input ? input->accoutType() : 0));
    if (input && !input->virtualbranchId().isEmpty()) info.insert(QStringLiteral("BranchID"), input->virtualbranchId());
    return info;
}

void KivJyComboModel::FillZhInfo() {
    // An index past the end falls back to the first label: index 2 with two labels left becomes 0.
    // An empty list also gives 0, which is why the title is taken only after the isEmpty test.
    if (m_nzhindex < 0 || m_nzhindex >= m_loginzharr.size()) m_nzhindex = 0;
    m_title = m_loginzharr.isEmpty() ? QString() : m_loginzharr.at(m_nzhindex);
}

void KivJyComboModel::TakeLoggedIn() {
    const KivJyCoreV2::ClientList clients = m_core.GetAllClientInfo();
    // The core keeps the active account first: from its end, the order of
    // the logins when nobody switched since.
    for (auto it = clients.rbegin(); it != clients.rend(); ++it) {
        // A core list of C, B, A becomes A, B, C here. Records of the other host type or without
        // saved input are passed over.
        const auto& client = *it;
        if (!client || !client->inputsave() || static_cast<int>(client->inputsave()->hostType()) != m_nhosttype)
            continue;
        const QString label = AccountLabel(*client, m_nhosttype);
        if (!label.isEmpty() && !m_loginzharr.contains(label)) m_loginzharr << label;
    }
    OnLoginSuc();
}

void KivJyComboModel::OnLoginSuc() {
    const auto client = m_core.GetActiveClientInfo(m_nhosttype);
    if (!client) return;
    const QString label = AccountLabel(*client, m_nhosttype);
    if (label.isEmpty()) return;
    // A label already in the list is selected and not added again, so a login message that merely
    // reports a switch of account makes no duplicate.
    const qsizetype at = m_loginzharr.indexOf(label);
    if (at >= 0) {
        m_nzhindex = static_cast<std::int32_t>(at);
    } else {
        m_loginzharr << label;
        m_nzhindex = static_cast<std::int32_t>(m_loginzharr.size() - 1);
    }
    FillZhInfo();
}

void KivJyComboModel::OnQuitJy(const QString& object) {
    if (object == kQuitAllText) {
        m_loginzharr.clear();
        m_nzhindex = 0;
        m_title.clear();
        return;
    }
    m_loginzharr.removeOne(object);
    // The index still holds the removed label's place, so the next label moves into it: of A, B, C
    // with B shown, C follows; with C shown, index 2 is past the end and A follows.
    if (m_title == object) {
        FillZhInfo();
        PostLoginOk({});
        return;
    }
    // Another account has quit: the title stays, but its place may have moved. With C shown in A,
    // B, C, the quit of A takes the index from 2 to 1.
    m_nzhindex = static_cast<std::int32_t>(m_loginzharr.indexOf(m_title));
}

bool KivJyComboModel::Select(int row, const std::function<void()>& afterSwitch) {
    if (row < 0 || row >= m_loginzharr.size()) return false;
    m_nzhindex = row;
    const QString picked = m_loginzharr.at(row);
    // A copy: the switch reorders the core's list.
    const KivJyCoreV2::ClientList clients = m_core.GetAllClientInfo();
    for (const auto& client : clients) {
        if (!client || !client->mainzjzh() || !client->inputsave()) continue;
        if (client->mainzjzh()->xyjyflag() != m_nhosttype) continue;
        // The label is built again for each record and compared as text, since the list keeps no
        // link to the core's records.
        if (AccountLabel(*client, m_nhosttype) != picked) continue;
        const auto& input = *client->inputsave();
        m_core.SetActiveClientInfo(client->qsid(), input.account(), input.hostType(), input.accoutType(),
                                   input.virtualbranchId(), false);
        // The title is set before the post, so a handler of MSG_LOGIN_OK that reads it already
        // gets the new account.
        m_title = picked;
        PostLoginOk(AccountDictionary(*client));
        if (afterSwitch) afterSwitch();
        return true;
    }
    return false;
}

// BankTransferModel: the bank-securities transfer screen (ETradeBankView)
// without a window. Its mode is 10 (bank to securities), 11 (securities to
// bank) or 13 (the bank's balance). It asks the account's bank links
// (908), shows the inputs the chosen bank's password flag for the mode
// asks for, reads the amount in capital numerals while it is typed,
// checks the inputs in order, confirms a transfer and sends it (900), and
// asks the balance (904), polling for it every 2 s in the editions whose
// banks answer later, at most 30 times, with the follow-up 948 in the
// editions that read the balance from it.
//
// The passwords and the amount stay in the screen's fields (BankInputs):
// the model reads them when it builds a request, which is wiped once sent.
// A mere change of the view's size keeps what was typed; a change of mode,
// bank or currency empties it.
//
// Requests go out through an OrderFormTradeLink with the request kind as
// parameter (3 bank links, 14 transfer, 16 balance, 97 balance poll, 126
// follow-up); answers come back to OnReceiveData. Alerts go to an
// OrderFormAlertSink, whose answers come back to handleResult.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "trade/screens/account/AccountModel.h"
#include "trade/screens/account/BankLayout.h"
#include "trade/screens/order_form/OrderFormCollaborators.h"
#include "trade/screens/order_form/OrderFormRequest.h"
#include "trade/screens/query/FuncBarModel.h"
#include "ui/common/Yhxxmx.h"
#include "ui/platform/Timer.h"

class CustomSetting;
class KivColorSet;
class KivTC50ClientInfo;
class ParseRecv;

// The screen's fields as the model reads and changes them: the texts of
// zjmmText, yhmmText and zzjeText; a refresh when the frames, titles,
// outputs or busy state changed.
using BankInputs = AccountInputs<BankControl>;

class BankTransferModel : public AccountModel<BankInputs> {
public:
    // Request kinds.
    static constexpr int kBanks = 3;
    static constexpr int kTransfer = 14;
    static constexpr int kBalance = 16;
    static constexpr int kBalancePoll = 97;
    static constexpr int kBalanceFollowUp = 126;
    static constexpr int kPolls = 30;
    // Alert tags: the confirmation, no focus to move, the follow-up.
    static constexpr int kConfirmTag = 0;
    static constexpr int kNoTag = -1;
    static constexpr int kFollowUpTag = 123;

    BankTransferModel(int hostType, const CustomSetting* custom, const KivColorSet* colors, ActiveClient accounts);
    ~BankTransferModel();

    // ---- The screen ----
    void setTag(int mode);
    int tag() const { return m_tag; }
    void setFrame(QSizeF size);
    // Lays the rows of the mode out; with emptyInputs the passwords, the
    // amount and its capital form are emptied too.
    void dealOutLook(bool emptyInputs);
    const BankScreenLayout& layout() const { return m_layout; }
    // The password flag of the chosen bank for the mode (0 without one).
    int PasswordFlag() const;
    QString directionTitle() const;
    QString bankTitle() const;
    QString currencyTitle() const { return m_currencyTitle; }
    QString capitalText() const { return m_capital; }
    QString balanceText() const { return m_balance; }
    bool isBusy() const { return m_bbusy; }
    const std::optional<Yhxxmx>& chosenBank() const { return m_pyhmx; }
    const std::vector<Yhxxmx>& banks() const { return m_yhxxarr; }
    bool IsSelBzFlag() const;
    int GetBzIndex(const QString& currency) const;
    static QString GetBzDesc(const QString& currency);
    std::optional<Yhxxmx> GetYhxxFromYhmc(const QString& title) const;

    void OnUserLogin();
    void viewDidAppear();
    void onviewWillAppear();
    bool IsCanQueryOther() const { return true; }
    void startanimate();
    void stopanimate();
    void cleanscreen();
    void cleardsdata();

    // ---- Input ----
    // The items of the direction (1), bank (2) and currency (3) boxes.
    QStringList comboItems(int boxTag) const;
    void comboBoxSelectionDidChange(int boxTag, int index);
    void getEnter(int fieldTag);
    void controlTextDidChange(const QString& amount);

    // ---- Requests and answers ----
    void QueryYhxx();
    void doneButtonClick();
    void doYzzz();
    void doYzzz1();
    void doYzzz2();
    void QueryYhye();
    void QueryYhye2();
    // The requests of a kind from the fields as typed; none for a kind the
    // sender does not build.
    std::optional<OrderFormRequest> TransferRequest(int kind, const Yhxxmx& bank) const;
    std::optional<OrderFormRequest> PollRequest(int kind, const Yhxxmx& bank, int operation,
                                                const std::optional<QString>& serial) const;
    void OnReceiveData(const QVariantMap& answer, const QString& option);
    void handleResult(int response, int alertTag);
    void dealErrorFocus(int alertTag);

    // ---- Fields (names as the trading screens know them) ----
    bool m_bselbz;
    bool m_bqueryyhflag = false;
    // The serial number of a polled balance query: none before the first,
    // empty once a poll has ended.
    std::optional<QString> stryhlsh;
    int nyhyecount = 0;
    const QStringList moneyTypeArray{QStringLiteral("人民币"), QStringLiteral("美元"), QStringLiteral("港币")};
    const QStringList zzfxArray{QStringLiteral("银行转证券(转入)"), QStringLiteral("证券转银行(转出)")};

private:
    std::unique_ptr<ParseRecv> NewParser() const;
    void alert(const QString& title, const QString& text, const QStringList& buttons, int tag,
               AlertIcon icon = AlertIcon::Warning);
    void message(const QString& text, int tag, AlertIcon icon = AlertIcon::Warning);
    QString field(BankControl c) const;
    void clear(BankControl c);
    // The currency of a request: the currency box's when it is shown, else
    // the bank's.
    int Currency(const Yhxxmx& bank) const;
    bool Send(const std::optional<OrderFormRequest>& request);
    bool CanSend();
    void OnBanks(const ParseRecv& p);
    void OnTransfer(const ParseRecv& p, const QVariantMap& answer);
    void OnBalance(const ParseRecv& p, int kind);
    void EndPoll();
    void refresh();

    int m_tag = 10;
    QSizeF viewRect;
    BankScreenLayout m_layout;
    std::vector<Yhxxmx> m_yhxxarr;
    std::optional<Yhxxmx> m_pyhmx;
    QString m_currencyTitle;
    QString m_capital;
    QString m_balance;
    bool m_bbusy = false;
    kiv::platform::Timer m_stepTimer, m_pollTimer, m_focusTimer;
};

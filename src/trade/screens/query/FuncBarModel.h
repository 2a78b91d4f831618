// FuncBarModel: the state of the function bar (ETradeFuncBarView) above a
// trading grid, without a window. Its show type is the grid's query index
// and decides the refresh button's text, the date range with its default
// days back, the currency filter and the bank picker; after each answer
// the grid hands it the row count and, for the holdings list, the funds
// summary, and it lays out the buttons, the row count and one balance line
// per currency. It keeps the chosen dates and currency in saveDate, which
// the grid reads when it builds its requests, and asks the account's bank
// links (function 908) for the bank picker.
//
// Frames are worked out from the bar's size in the bar's own bottom-up
// measure and handed out top-down (layout()).
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QDate>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "trade/screens/order_form/OrderFormCollaborators.h"
#include "ui/common/DateSave.h"
#include "ui/common/Yhxxmx.h"
#include "ui/common/ZjgfInfoClass.h"

class CustomSetting;
class KivTC50ClientInfo;
class ParseRecv;

// The owner of a function bar.
class barViewDelegate {
public:
    virtual ~barViewDelegate() = default;
    // 5 refresh or query, 6 cancel.
    virtual void getButtonClick(int tag) = 0;
    // True when the owner's grid is a history list over a date range.
    virtual bool IsLscxFlag() = 0;
};

enum class FbControl {
    refreshButton,
    chedanButton,
    pageInfoLabel,
    rmbInfoLabel,
    gbInfoLabel,
    myInfoLabel,
    sDate,
    eDate,
    sDateLabel,
    eDateLabel,
    zjlsBzLabel,
    bankComboBox,
    bzComboBox,
};

class FuncBarModel {
public:
    using ActiveClient = std::function<std::shared_ptr<KivTC50ClientInfo>(int hostType)>;
    // Tags of the two buttons and of the currency box.
    static constexpr int kRefreshTag = 5;
    static constexpr int kCancelTag = 6;
    static constexpr int kCurrencyTag = 100000;

    // A missing setting reads as the shipped edition. The bar takes the
    // active account of its host type at once.
    FuncBarModel(int hostType, const CustomSetting* custom, ActiveClient accounts = {});

    void setDelegate(barViewDelegate* owner) { m_delegate = owner; }
    void setTradeLink(OrderFormTradeLink* link) { m_link = link; }
    void setAlertSink(OrderFormAlertSink* sink) { m_alerts = sink; }
    void setAccounts(ActiveClient accounts) { m_accounts = std::move(accounts); }

    // ---- Layout ----
    void setFrame(QSizeF size) { m_size = size; }
    QSizeF size() const { return m_size; }
    // The button text, dates (only when the show type changes, so a
    // relayout keeps the user's range), and the left-hand controls.
    void setShowType(int type);
    int showType() const { return m_showType; }
    // The buttons, the row count and, for the holdings list, the balance
    // lines; after the owner set the paging values and the funds.
    void resetbarView();
    // Every control's frame, top-down in the bar; a control not laid out
    // has an empty frame.
    QRectF frame(FbControl c) const;
    QString text(FbControl c) const;
    bool shown(FbControl c) const { return !frame(c).isEmpty(); }
    // The day count D of the editions.
    int DayCount() const;

    // ---- Input ----
    void LabelClick(int tag);
    void clickSXButton() { LabelClick(kRefreshTag); }
    void sDateChange(const QDate& date);
    void eDateChange(const QDate& date);
    // Item i of the currency box; an index outside it changes nothing.
    void selectCurrency(int index);
    // Bank i of the picker; outside the list no bank is chosen.
    void selectBank(int index);
    QStringList bankItems() const;
    QString bankTitle() const { return m_bankTitle; }
    QString GetYhdm() const;

    // ---- Account and banks ----
    void OnUserLogin();
    void QueryYhxx();
    // An answer of the bar's own request (parameter "3").
    void OnReceiveData(const QVariantMap& answer, const QString& option);
    void OnBankAnswer(const ParseRecv& p);
    bool getYHXXInfo(const ParseRecv& p);
    // The bank links of a bank-information answer (908), one per row in
    // answer order, in place of list; false when the answer failed. An
    // answer without rows leaves list as it was.
    static bool ReadBankLinks(const ParseRecv& p, std::vector<Yhxxmx>& list);
    const std::vector<Yhxxmx>& banks() const { return m_yhxxarr; }

    // ---- What the owner sets and reads ----
    int nmaxpage = 0;
    int pageIndex = 0;
    int ntotalline = 0;
    DateSave saveDate;
    st_zjgfinfo stzjgf{};
    st_zjgfinfo stzjgfjj{};
    st_zjgfinfo stzjgflc{};
    std::shared_ptr<KivTC50ClientInfo> m_pclient;
    int m_nhostype;
    int m_bzdm = 3;
    const QStringList m_zjlsbz{QStringLiteral("所有币种"), QStringLiteral("人民币"), QStringLiteral("美元"),
                               QStringLiteral("港币")};
    const QStringList m_zjlsbzdm{QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    // The date pickers: their dates and the latest date they offer.
    QDate startPicker, endPicker;
    QDate latestDate;
    std::optional<Yhxxmx> m_pyhmx;
    bool m_bqueryyhflag = false;
    double m_leftlimit = 5;

private:
    bool isEdition(const char* code) const { return m_qsjc == QLatin1String(code); }
    bool IsLscxFlag() const { return m_delegate && m_delegate->IsLscxFlag(); }
    void setDates(int startDaysBack, int endDaysBack);
    void storeDates();
    // Places a control at x = m_leftlimit and moves m_leftlimit past it.
    void placeLeft(FbControl c, double width, double bottom, double heightLess, double gap = 0);
    void placeDates();
    void placeCurrency();
    QString balanceLine(int currency, bool anyEdition) const;
    double rowCountWidth(const QString& text) const;
    void chooseBank(std::optional<Yhxxmx> bank);

    const CustomSetting* m_custom;
    QString m_qsjc;
    ActiveClient m_accounts;
    barViewDelegate* m_delegate = nullptr;
    OrderFormTradeLink* m_link = nullptr;
    OrderFormAlertSink* m_alerts = nullptr;
    QSizeF m_size;
    int m_showType = -1;
    // Frames in the bar's bottom-up measure.
    std::map<FbControl, QRectF> m_frames;
    std::map<FbControl, QString> m_text;
    QString m_bankTitle;
    std::vector<Yhxxmx> m_yhxxarr;
};

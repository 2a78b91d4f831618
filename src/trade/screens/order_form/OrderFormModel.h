// OrderFormModel: the state of the older order form (ETradeWTView) without
// a window: its trade type, direction and account kind, the current
// security and its rules, the price-mode lists and the chosen mode, the
// text and colour of every control, and where each control sits. Input
// from the widget (typing, steppers, buttons, Return) comes in through the
// operations below; the queries and order steps it starts go out through
// OrderFormFollowUps, the query grid is reached through WtTradeDelegate and
// alerts go to OrderFormAlertSink.
//
// Trade types: 0 and 1 ordinary buy or sell (collateral buy or sell on a
// credit account), 2 margin buy, 3 short sell, 8 collateral transfer,
// 20 sell to repay, 21 buy to return, 22 cash repayment, 23 direct return
// of securities, 24 new-issue subscription, 25 and 26 STAR buy and sell,
// 29 and 30 contract extension; any other value behaves as 0.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <QSizeF>
#include <QString>
#include <QStringList>

#include "trade/screens/order_form/OrderFormControls.h"
#include "quote/core/records/TradeRecords.h"
#include "trade/screens/order_form/OrderFormCollaborators.h"
#include "trade/screens/order_form/OrderFormRequest.h"
#include "ui/common/DateSave.h"

class GDInfo;
class KivVCProtocol;
class ParseRecv;

class CustomSetting;
class KivTC50ClientInfo;

// The colour a caption or button title takes.
enum class OfTint { Normal, Buy, Sell };

// Where the focus should go after an input, if anywhere.
struct OfFocusMove {
    std::optional<OfControl> focus;
    bool submit = false;
};

class OrderFormModel {
public:
    // A missing setting reads as the shipped edition.
    OrderFormModel(int tag, int tradeType, int hostType, const CustomSetting* custom = nullptr,
                   double confirmHeight = 32);
    // The ordinary account's password of a collateral transfer does not
    // outlive the form.
    ~OrderFormModel();
    OrderFormModel(const OrderFormModel&) = delete;
    OrderFormModel& operator=(const OrderFormModel&) = delete;
    OrderFormModel(OrderFormModel&&) = default;

    // Overwrites and drops the ordinary account's password kept for a
    // collateral transfer (on logout, on another account, at the end).
    void ForgetOrdinaryPassword();

    // ---- Creation, direction, trade type ----
    // The tag, trade type and host type of a run tag "tag,type,host" (a
    // missing or unreadable number counts as 0).
    struct RunTag {
        int tag = 0;
        int tradeType = 0;
        int hostType = 0;
    };
    static RunTag ParseRunTag(const QString& runTag);
    static bool IsBuyTag(int tag);
    bool IsBuyGn() const { return IsBuyTag(ntag); }
    bool IsKcbPhForm() const { return ntag == 27 || ntag == 28; }
    // The trade types whose main form has title labels and an order button.
    static bool BuildsTitles(int tradeType);
    // The operation name the confirmation shows; empty where it names the
    // direction.
    QString OperationName() const;
    static QString GetGDTypeStr(int zhlb);

    const QString& edition() const { return m_qsjc; }
    void setEdition(const QString& code);
    bool isEdition(const char* code) const { return m_qsjc == QLatin1String(code); }

    // The account the form trades for; whether it is a credit account is
    // read from its main fund account.
    void setClient(std::shared_ptr<KivTC50ClientInfo> client) { m_pclient = std::move(client); }
    const std::shared_ptr<KivTC50ClientInfo>& client() const { return m_pclient; }
    bool IsCreditAccount() const;

    void setQueryDelegate(WtTradeDelegate* delegate) { m_queryDelegate = delegate; }
    WtTradeDelegate* queryDelegate() const { return m_queryDelegate; }
    void setFollowUps(OrderFormFollowUps* followUps) { m_followUps = followUps; }
    void setAlertSink(OrderFormAlertSink* sink) { m_alerts = sink; }
    void setMarketInfo(OrderFormMarketInfo* market) { m_market = market; }
    void setQuoteLink(OrderFormQuoteLink* link) { m_quoteLink = link; }
    void setVcdelegate(KivVCProtocol* host) { m_vcdelegate = host; }
    KivVCProtocol* vcdelegate() const { return m_vcdelegate; }

    // ---- Layout and captions ----
    // Places every control for the trade type (dealBorS) and the direction
    // captions of a pledge, repo or STAR security (dealTitleS).
    void dealBorS();
    void dealTitleS();
    // Every control's parent and frame for a form of that size.
    OfLayout layout(QSizeF size) const;
    QSizeF panelSize() const { return {m_fxjhkViewWidth, m_fxjhkViewHeight}; }
    const QStringList& titleLabelArray() const { return m_titleLabelArray; }

    QString text(OfControl c) const;
    void setText(OfControl c, const QString& text);
    OfTint tint(OfControl c) const;

    // ---- Price modes ----
    void ReinitSjwtfs();
    // The mode names the price-mode box offers now.
    QStringList PriceModeItems() const;
    void comboBoxSelectionDidChange(int index);
    // The text the price-mode box shows.
    const QString& priceModeText() const { return m_priceModeText; }

    // ---- Input ----
    void codeTextDidChange(const QString& text);
    void priceTextDidChange(const QString& text);
    void priceTextDidEndEditing();
    void priceChange(double stepperValue);
    void xjhkpriceChange(double stepperValue);
    void numChange(double stepperValue);
    void allNumClick();
    void xjhkAllMoneyButton();
    void doneButtonClick();
    void AutoCheckWtsl();
    OfFocusMove getEnter(int tag) const;
    void hyzqdoBuySell();
    void hyzqdoBuySell2();
    // The extension's own confirmation and the labels' clearing do nothing:
    // the run confirms through its alert.
    void OnZqConfirm() {}
    void clearLabel() {}
    void OnZqSqContinue() { hyzqdoBuySell2(); }
    void handleAlertResult(int response, int tag);
    void showAlert(const OrderFormAlert& alert) {
        if (m_alerts) m_alerts->showAlert(alert);
    }
    void cleanscreen();
    void cleanscreen2();
    void startanimate() { m_busy = true; }
    void stopanimate() { m_busy = false; }
    bool IsCanQueryOther() const { return true; }
    bool isBusy() const { return m_busy; }
    // Set when an operation wants the focus moved; the widget takes it.
    std::optional<OfControl> takeFocusRequest();
    // Asks for the focus on a control, when the control is on screen.
    void requestFocus(OfControl c);
    // The same, asked by an answer of the look-up: it does not take the
    // focus from the code, price or quantity field, where the user may still
    // be typing (a Return there moves on as the user expects).
    void answerFocus(OfControl c);
    std::optional<OfControl> takeAnswerFocus();
    QString formatPrice(double value) const;
    OrderFormMarketInfo* marketInfo() const { return m_market; }
    const CustomSetting* custom() const { return m_custom; }

    // ---- Quote snapshot and shareholder codes ----
    void OnQueryHq2();
    void FetchBaseInfo(int market);
    void ResetL2flag(int market);
    void OnHQBaseRecive(const QVariantMap& answer);
    static float GetFixValue(int xsflag, float value);
    void OnUpdateSetCode(int market);
    std::shared_ptr<GDInfo> AutoChangeGddm(const std::shared_ptr<GDInfo>& current, const QString& code, int xyflag,
                                           int setcode) const;
    int GetScNoZS_FromCode(const QString& code, int setcode) const;
    int GetDomainFromCode(const QString& code, int setcode) const;
    // The shareholder-code menu and the ordinary-shareholder menu of a
    // collateral transfer: their items and a selection.
    QStringList GddmItems() const;
    void selectGddm(int index);
    void selectPtGddm(int index);
    void selectHzfx(int index);
    static QString GetGfGddm(const ParseRecv* holdings, const QString& code, const QString& gddm);
    static QString GetKmsl(const ParseRecv* holdings, const QString& code, const QString& gddm, const QString& xwdm,
                           const QString& zjzh);

    // ---- Appearing and hand-overs ----
    // The form on screen again: price modes, shareholder record and the
    // handed row afresh; then the look-ups (onviewWillAppear2 skips them).
    void onviewWillAppear();
    void onviewWillAppear2();
    // A security handed in ("ZQCODE", "ZQNAME", and from the query grid
    // "saveDate", "arrayData", "arrayDataDBPHZ"); the form's current code
    // is ignored.
    void SetZqInfo(const QVariantMap& d);
    // Takes the handed record's seat, quotas, column indexes and rows.
    void SyncSaveDate(const QVariantMap& d);
    // Shows the row handed for a collateral transfer or a subscription,
    // once.
    void ProcessQueryInfo();
    // A price picked elsewhere; ignored in a market mode.
    void ChangeWtPrice(const QString& price);
    // The ordinary account's shareholder codes ("gddm", "zjzh", "zhlb",
    // "xw"), the ordinary account and its password, from the collateral
    // transfer's entry screen.
    void getDBPHZGDDMData(const QVariantList& list, const QString& ptzh, const QString& ptmm);

    // ---- Queries before an order ----
    int GetBsFlag() const;
    void getMRMCFlag();
    // After a market-section answer: a market mode chosen before stays
    // chosen when the market or the STAR flag changed (index 1, or the
    // limit order where the list has one mode).
    void KeepMarketModeAcrossSecurities();
    // Marks a treasury reverse repo entered on trade type 1.
    void UpdateGZNHG();
    // The requests, fields in the order the trading server gets them.
    OrderFormRequest CxScRequest() const;
    OrderFormRequest ScInfoRequest() const;
    OrderFormRequest ZqxxRequest();
    OrderFormRequest HqRequest() const;
    // Function 110 (parameter "5"), or 1386 (parameter "147") for a STAR
    // sale in the edition that asks it there.
    OrderFormRequest MaxBuySellRequest(const QString& price, int wtfs, int bsflag, double kyzj,
                                       bool star1386 = false) const;
    // The collateral transfer's maximum (110, parameter "112").
    OrderFormRequest MaxBuySell2Request(int hzfx, int bsflag) const;
    OrderFormRequest GfcxRequest() const;
    OrderFormRequest WcdbblRequest() const;

    // ---- Checks before an order ----
    // The chosen mode's index (stored) and its code; 0 outside markets 0
    // and 1.
    int CurrentModeCode();
    // The checks in order; the first failure is shown as an alert.
    bool PredoBuySell();

    // ---- Fields (names as the trading screens know them) ----
    int ntag;
    int tradeTypes;
    int m_nhostype;

    QString m_strzqdm;
    int m_setcode = 0;
    bool bkcbflag = false;
    bool m_blastkcbflag = false;
    int m_nlastsetcode = 0;
    int m_xsflag = 2;
    bool m_bolzq = false;
    bool m_bolhg = false;
    bool m_bzyck = false;
    bool m_bzyrk = false;
    bool isGZNHG = false;
    int m_ngzdw = 0;
    int m_fzdsl = 100;
    int iVolSpinBuy = 100;
    int iVolSpinSell = 100;
    int xgsgMSGS = 100;
    float fztjg = 0;
    float fdtjg = 0;
    int ngdIndex = 0;
    int m_nHZFX = 0;
    QStringList HZFXArray{QStringLiteral("划入信用账户"), QStringLiteral("划出信用账户")};
    QStringList BZArray{QStringLiteral("人民币")};
    std::shared_ptr<GDInfo> m_gdmx;
    InputSave inputSave;
    Tradeccf tradeccf;
    DateSave saveDate;
    QStringList DBPHZGDDMArray;
    QVariantList DBPHZptgddmarr;
    std::shared_ptr<ParseRecv> m_pGFCXParsers;
    bool m_btirbflag = false;

    QStringList m_szsjwtfsmc, m_nszsjwtfsdm, m_shsjwtfsmc, m_nshsjwtfsdm;
    int m_nsjfsindex = 0;
    int m_nsjwtfsdm = 0;
    bool m_bsjwtflag = false;
    std::uint8_t nlastsjwtflag = 255;
    int wtfsOrder = 0;
    int m_strMRMCFlag = 0;

    std::optional<QString> lastzqdm, lastmaxzqdm, lastprice, lastkyzj;
    int lastbsflag = -1;
    bool m_bfirstqueryflag = false;
    bool m_bOnlyRunOne = true;
    bool m_bLevel2 = false;

    int showType = 0;
    double leftBlankWidth = 5;
    double priceValue = 50, numValue = 50, xjhkpriceValue = 50;

private:
    // A mode without a typed price on a security that is not a STAR one
    // shows "市价委托" in the price row.
    bool marketModeRow() const { return m_bsjwtflag && !bkcbflag; }
    QString priceCaption() const;
    void addShareholder(OrderFormRequest& r) const;
    // The collateral transfer's ordinary shareholder at that index of
    // DBPHZptgddmarr becomes the one requests carry.
    void takeOrdinaryShareholder(int index);
    QString maxQueryAccountKind() const;
    // The number in a field's text; 0 when it holds none.
    std::int64_t wholeNumber(OfControl c) const;

    const CustomSetting* m_custom;
    QString m_qsjc;
    std::shared_ptr<KivTC50ClientInfo> m_pclient;
    WtTradeDelegate* m_queryDelegate = nullptr;
    OrderFormFollowUps* m_followUps = nullptr;
    OrderFormAlertSink* m_alerts = nullptr;
    OrderFormMarketInfo* m_market = nullptr;
    OrderFormQuoteLink* m_quoteLink = nullptr;
    KivVCProtocol* m_vcdelegate = nullptr;

    QStringList m_titleLabelArray;
    double m_fxjhkViewWidth = 310;
    double m_fxjhkViewHeight;
    std::map<OfControl, QString> m_text;
    std::map<OfControl, OfTint> m_tint;
    QString m_priceModeText;
    std::optional<OfControl> m_focusRequest;
    std::optional<OfControl> m_answerFocus;
    bool m_busy = false;
};

// KivAStockManager: the order-entry model behind a buy or sell screen. For
// the code the screen hands it, it finds the security (symbol search, name
// request 102, STAR-market information 178), polls its quote and order
// book every 5 seconds, works out the shareholder code, the maximum
// quantity and the funds (1124, 1452, 110, 1114), and sends the order (202,
// 1384 on the STAR market, 1450 for Hong Kong connect).
//
// The form follows its own model through the model's signals. "MSG_WT_SEND"
// goes to the notification centre, for the screens that list orders.
//
// Every reply carries the code and the serial of the code it was asked
// for; setCode() advances the serial and a reply of an older serial is
// dropped, so a late answer never fills the next security. Order answers
// are never dropped. An order whose fields are not sound (code, quantity,
// price, shareholder code) is not sent; the refusal reaches the form.
//
// Request texts are never logged: they carry the trading password.
//
// Thread-safety: main thread, with its timers and replies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"
#include "trade/screens/order_entry/FUTURESTRADE.h"
#include "ui/common/KivProperty.h"
#include "ui/platform/Timer.h"

class IXCommon;
class KivTC50ClientInfo;
class KivTradeConfig_V2;
class OrderEntryServices;
class SessionMgrProtocol;

// One trading request before it becomes a record: the function and the
// fields in the order they are written.
struct OrderEntryRequest {
    quint32 function = 0;
    std::vector<std::pair<int, QString>> fields;

    void add(int id, const QString& value) { fields.emplace_back(id, value); }
    bool operator==(const OrderEntryRequest&) const = default;
};

// An order as it stands when the user confirms it: the record to send, or,
// when none may go, the refusal the form is shown instead.
struct OrderEntryTicket {
    std::optional<OrderEntryRequest> request;
    QString refusal;
    // The firm does not take this kind of order (AgreementLimit's notice).
    bool limited = false;
};

// A 5X answer as the model reads it.
class OrderEntryAnswer {
public:
    explicit OrderEntryAnswer(const QVariantMap& answer);
    ~OrderEntryAnswer();
    OrderEntryAnswer(const OrderEntryAnswer&) = delete;
    OrderEntryAnswer& operator=(const OrderEntryAnswer&) = delete;

    // "ERR_CODE" non-zero.
    bool failed() const { return m_failed; }
    // The call went through but the server refused (or the text is not a
    // 5X answer).
    bool refused() const { return !m_failed && !m_reader; }
    bool ok() const { return m_reader != nullptr; }
    QString errInfo() const { return m_errInfo; }
    // The server's error text of a refusal.
    QString refusalText() const { return m_refusal; }
    int rows() const;
    // Moves to row index; false past the end.
    bool row(int index);
    // A field of the current row; nothing when missing or empty.
    std::optional<QString> field(int id) const;
    QString field(int id, const QString& fallback) const { return field(id).value_or(fallback); }

private:
    bool m_failed = false;
    QString m_errInfo;
    QString m_refusal;
    std::unique_ptr<IXCommon> m_reader;
};

class KivAStockManager : public QObject {
    Q_OBJECT

public:
    using TradeConfigRef = KivTradeConfig_V2*;

    explicit KivAStockManager(QObject* parent = nullptr);
    ~KivAStockManager() override;

    // ---- Collaborators ----
    // The session bridge for trading calls and the other neighbours.
    void setDoors(SessionMgrProtocol* bridge, OrderEntryServices* services);
    SessionMgrProtocol* m_SessionMgrPro() const { return m_bridge; }

    // ---- Set-up ----
    void ReinitSjwtfs();
    void fillSFFS();
    void setHostType(std::uint64_t hostType);
    std::uint64_t hostType() const { return m_hostType; }
    void setSttype(int sttype);
    int sttype() const { return m_sttype; }
    void setCode(const QString& code);
    const QString& code() const { return m_code; }
    void setStrJYMCGDDMFrom1114(const QString& text);
    const QString& strJYMCGDDMFrom1114() const { return m_strJYMCGDDMFrom1114; }
    void setStrJYMCZHLB(const QString& text);
    const QString& strJYMCZHLB() const { return m_strJYMCZHLB; }
    void setStrSDXDMCGDDM(const QString& text);
    const QString& strSDXDMCGDDM() const { return m_strSDXDMCGDDM; }
    // The serial of the current code; replies of another serial are dropped.
    quint64 codeSerial() const { return m_serial; }

    // ---- Lifecycle ----
    void startData();
    void startTimer();
    void timerUpdate();
    void cleandata();
    void cleanTimer();
    bool quoteTimerRunning() const { return m_timer.isActive(); }
    bool nameRetryPending() const { return m_ZQNameTimer.isActive(); }
    // Notices that the model does not show.
    void showTextOnly(const QString& text);
    void AgreementLimit(const QString& text);
    void sendingAgreement();
    static int getStockType(const QString& code);

    // ---- Order direction and modes ----
    void getMRMCFlag();
    void getMRMCFlag2();
    bool IsPcMaxBuySellFlag() const;
    bool IsPcKcbMode() const;

    // ---- Orders ----
    void sendAgreementDataBtnOKClicked(const QString& flag, const QString& price, const QString& attribute);
    void sendAgreementDataBtnOKClickedGGT(const QString& flag, const QString& price);
    void sendAgreementDataBtnOKClickedZQ(const QString& flag, const QString& price, const QString& attribute);
    void OnGetResult(const QVariantMap& answer, const QVariant& option);
    // The order records as they would be written (for the form's checks
    // and the tests); nothing when the order is not sound.
    std::optional<OrderEntryRequest> AStockOrder(const QString& flag, const QString& price,
                                                 const QString& attribute) const;
    std::optional<OrderEntryRequest> GGTOrder(const QString& flag, const QString& price) const;
    std::optional<OrderEntryRequest> BondOrder(const QString& flag, const QString& price,
                                               const QString& attribute) const;
    // Whether the bond order may go to this firm.
    bool bondOrderAllowed() const;
    // The three orders taken as they stand now, and the sending of one so
    // taken: the form confirms a ticket and sends exactly that ticket.
    OrderEntryTicket AStockTicket(const QString& flag, const QString& price, const QString& attribute) const;
    OrderEntryTicket GGTTicket(const QString& flag, const QString& price) const;
    OrderEntryTicket BondTicket(const QString& flag, const QString& price, const QString& attribute) const;
    void sendTicket(const OrderEntryTicket& ticket);

    // ---- Security lookup ----
    void GetSymbol();
    void OnGetSymbol(const QVariantMap& answer, const QVariant& option);
    void requestDataZQName();
    void requestDataZQNameWithoutJYSDM();
    void OnGetZQNameData(const QVariantMap& answer, const QVariant& option);
    void GetKivScInfo();
    void OnGetScInfoData(const QVariantMap& answer, const QVariant& option);
    void getStockUnit();
    void getGDDMStr(int zhlb);
    void getRightGDDM(const QString& name);
    static QString getZHTypeString(int zhlb);
    static bool IsGZHGCode(const QString& code);
    OrderEntryRequest ZQNameRequest(bool withMarket) const;
    OrderEntryRequest ScInfoRequest() const;

    // ---- Quote ----
    void requestDataFromHQ();
    void OnGetHQinfo(const QVariantMap& answer, const QVariant& option);
    void failConnectToHQServer();
    void requestData();
    void OnGetZQXXData(const QVariantMap& answer, const QVariant& option);
    OrderEntryRequest ZQXXRequest() const;

    // ---- Maximum quantity ----
    void dealJYView(const QString& code);
    void sendAgreementData(const QString& code, const QString& flag);
    void OnReceiveGetData(const QVariantMap& answer, const QVariant& option);
    void sendAgreementDataChangePrice(const QString& code, const QString& flag);
    void OnReceiveGetDataChangePrice(const QVariantMap& answer, const QVariant& option);
    void sendAgreementGGT();
    void sendAgreementChangePriceGGT();
    void sendAgreementAG();
    void sendAgreementGetKMSLFrom110();
    void sendAgreementZQ();
    void sendAgreementKM();
    void OnGetZQXXMRMAX(const QVariantMap& answer, const QVariant& option);
    void OnGetGetKMSLFrom110(const QVariantMap& answer, const QVariant& option);
    void OnGetZQXXCX(const QVariantMap& answer, const QVariant& option);
    QString getZDSLbyCfg(const QString& quantity) const;
    static QString getminMRChangePrice(const QString& price);
    std::optional<OrderEntryRequest> MaxQuantityRequest(const QString& flag) const;
    OrderEntryRequest ChangePriceRequest(const QString& flag) const;
    std::optional<OrderEntryRequest> FundsQuantityRequest(bool corrected);
    OrderEntryRequest BondFundsRequest();

    // ---- Hong Kong connect, new issues, risk prompt ----
    void sendAgreementGGTSCXX();
    void OnGetGGTSCXX(const QVariantMap& answer, const QVariant& option);
    void sendAgreementSGXG();
    void OnGetSGXGCX(const QVariantMap& answer, const QVariant& option);
    void fengXianTS();

    // ---- Context ----
    KIV_PROPERTY(int, exchangeNameCode, ExchangeNameCode, 0)
    KIV_PROPERTY(int, stype_h, Stype_h, 0)
    KIV_PROPERTY(int, vtype, Vtype, 0)
    KIV_PROPERTY(int, qtype_h, Qtype_h, 0)
    KIV_PROPERTY(int, xyMRType, XyMRType, 0)
    KIV_PROPERTY(int, xyZXRZRQ, XyZXRZRQ, 0)
    KIV_PROPERTY(bool, b_switchXYstate, B_switchXYstate, true)
    KIV_PROPERTY(bool, bkcbflag, Bkcbflag, false)
    KIV_PROPERTY(bool, m_bonlyxjflag, M_bonlyxjflag, false)
    KIV_PROPERTY(bool, m_bkcbphdjflag, M_bkcbphdjflag, false)
    KIV_PROPERTY(bool, b_timerStart, B_timerStart, false)
    KIV_PROPERTY(std::shared_ptr<KivTC50ClientInfo>, clientinfo, Clientinfo, nullptr)
    KIV_PROPERTY(TradeConfigRef, cSetting, CSetting, nullptr)

    // ---- Shareholder codes ----
    KIV_PROPERTY(QStringList, m_arrGDDM, M_arrGDDM, {})
    KIV_PROPERTY(QString, m_strGDDM, M_strGDDM, QString())
    KIV_PROPERTY(QString, m_lstrGDDM, M_lstrGDDM, QString())
    KIV_PROPERTY(QVariantMap, GDDMAndZhlbDict, GDDMAndZhlbDict, {})
    KIV_PROPERTY(QVariantMap, ZhlbAndGDDMDict, ZhlbAndGDDMDict, {})
    KIV_PROPERTY(QVariantMap, zhlbDict, ZhlbDict, {})
    KIV_PROPERTY(int, nZHLB, NZHLB, 0)
    KIV_PROPERTY(int, nHSGGTSCLB, NHSGGTSCLB, 0)
    KIV_PROPERTY(QString, strSDXDMCSCLB, StrSDXDMCSCLB, QString())

    // ---- Trading parameters ----
    KIV_PROPERTY(int, sCode, SCode, 0)
    KIV_PROPERTY(int, nSCLB, NSCLB, 0)
    KIV_PROPERTY(int, ngzbz, Ngzbz, -1)
    KIV_PROPERTY(bool, b_isGZHG, B_isGZHG, false)
    KIV_PROPERTY(int, numlimit, Numlimit, 2)
    KIV_PROPERTY(QString, numDigitsFormat, NumDigitsFormat, QString())
    KIV_PROPERTY(QString, GPUnit, GPUnit, QString())
    KIV_PROPERTY(QString, MoneyUnitStr, MoneyUnitStr, QString())
    KIV_PROPERTY(QString, m_strMSGS, M_strMSGS, QString())
    KIV_PROPERTY(QString, m_minMRChangePrice, M_minMRChangePrice, QStringLiteral("0.01"))
    KIV_PROPERTY(QString, m_minMQChangePrice, M_minMQChangePrice, QStringLiteral("0.01"))
    KIV_PROPERTY(int, m_fzdsl, M_fzdsl, 200)
    KIV_PROPERTY(int, m_fzgsl, M_fzgsl, 100000)
    KIV_PROPERTY(int, iVolSpinBuy, IVolSpinBuy, 1)
    KIV_PROPERTY(int, iVolSpinSell, IVolSpinSell, 1)
    KIV_PROPERTY(bool, b_getSCCode, B_getSCCode, false)
    KIV_PROPERTY(bool, b_getUnit, B_getUnit, false)
    KIV_PROPERTY(QString, strFullPrice, StrFullPrice, QString())
    KIV_PROPERTY(QString, strInterest, StrInterest, QString())
    KIV_PROPERTY(int, WTFS_F110, WTFS_F110, 7)

    // ---- The order in progress and the mode lists ----
    KIV_PROPERTY(QString, m_strMRMCFlag, M_strMRMCFlag, QString())
    KIV_PROPERTY(QString, m_textFieldNum, M_textFieldNum, QString())
    KIV_PROPERTY(QString, presentPrice, PresentPrice, QStringLiteral("0"))
    KIV_PROPERTY(int, m_nsjfsdm, M_nsjfsdm, 0)
    KIV_PROPERTY(int, m_nsjfsindex, M_nsjfsindex, 0)
    KIV_PROPERTY(bool, m_bsjwtflag, M_bsjwtflag, false)
    KIV_PROPERTY(QStringList, m_szsjwtfsmc, M_szsjwtfsmc, {})
    KIV_PROPERTY(QStringList, m_nszsjwtfsdm, M_nszsjwtfsdm, {})
    KIV_PROPERTY(QStringList, m_shsjwtfsmc, M_shsjwtfsmc, {})
    KIV_PROPERTY(QStringList, m_nshsjwtfsdm, M_nshsjwtfsdm, {})
    KIV_PROPERTY(QStringList, m_arrSFFS, M_arrSFFS, {})

    // ---- Answers kept for the form ----
    KIV_PROPERTY(QString, m_labelZQName, M_labelZQName, QString())
    KIV_PROPERTY(QString, labelMaxNum, LabelMaxNum, QString())
    KIV_PROPERTY(QString, labelPurchasingPower, LabelPurchasingPower, QString())
    KIV_PROPERTY(QString, m_labelHL, M_labelHL, QString())
    KIV_PROPERTY(QString, m_MaxMoney, M_MaxMoney, QString())
    KIV_PROPERTY(QString, strZKTS, StrZKTS, QString())
    KIV_PROPERTY(QVariantMap, summaryData, SummaryData, {})
    KIV_PROPERTY(std::vector<FUTURESTRADE>, futuresTradeData, FuturesTradeData, std::vector<FUTURESTRADE>(5))
    KIV_PROPERTY(bool, m_isUp, M_isUp, false)
    KIV_PROPERTY(QVariantMap, m_dictRiskAlertInfo, M_dictRiskAlertInfo, {})
    KIV_PROPERTY(QString, FXAlertInfo, FXAlertInfo, QString())
    KIV_PROPERTY(std::int64_t, nTSTSXXFS, NTSTSXXFS, 0)
    KIV_PROPERTY(std::int64_t, nIsNeedRiskAlert, NIsNeedRiskAlert, 0)
    KIV_PROPERTY(std::set<QString>, setIPOCode, SetIPOCode, {})
    KIV_PROPERTY(QVariantMap, ccPassStockInfoDict, CcPassStockInfoDict, {})
    KIV_PROPERTY(bool, isNeedSDX, IsNeedSDX, false)
    KIV_PROPERTY(QVariantMap, SDXRet198InfoDict, SDXRet198InfoDict, {})
    KIV_PROPERTY(QVariantList, m_repeatArray, M_repeatArray, {})

signals:
    void Manager_GotData();
    void Manager_ShuaXin();
    void Manager_footViewGotData();
    // "MessageText" and "InformativeText".
    void Manager_ReturnResultData(const QVariantMap& result);

private:
    using Reply = void (KivAStockManager::*)(const QVariantMap&, const QVariant&);

    // The request pattern: the common record of the account, the fields,
    // the end of the record, the call on the account's session.
    bool send(const OrderEntryRequest& request, Reply reply, bool tiedToCode = true);
    SessionCallParam callBack(Reply reply, bool tiedToCode);
    // False for a reply asked for another code.
    bool current(const QVariant& option) const;
    void postResult(const QString& message, const QString& informative);
    // The order is refused before it is sent.
    void refuseOrder(const QString& reason);
    // The order did not leave the program.
    void notSent();
    // The largest quantity asked again after an order (the firm's answer
    // or a lost one).
    void refreshAfterOrder();
    bool orderFieldsSound(const QString& price, int codeLength) const;
    void addSuitability(OrderEntryRequest& request) const;
    void rebuildShareholderCodes();
    // The class by the bond flag: 31 repurchase, 32 other bonds, 1 the rest.
    void setClassFromBondFlag();
    void chooseHkShareholderCode();
    OrderEntryTicket ticketOf(std::optional<OrderEntryRequest> request) const;
    bool isLimitOrder() const;
    bool isAfterHoursOrder() const;
    QString firstWord(const QString& text) const;
    QString hkAccountField() const;
    void storeRiskTexts(OrderEntryAnswer& answer);
    void quantityFromFundsAnswer(const QVariantMap& answer, bool withSellCase);

    SessionMgrProtocol* m_bridge = nullptr;
    OrderEntryServices* m_services = nullptr;
    std::uint64_t m_hostType = 0;
    int m_sttype = 0;
    QString m_code;
    QString m_strJYMCGDDMFrom1114;
    QString m_strJYMCZHLB;
    QString m_strSDXDMCGDDM;
    quint64 m_serial = 0;
    kiv::platform::Timer m_timer;
    kiv::platform::Timer m_ZQNameTimer;
};

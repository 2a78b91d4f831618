// The order-entry model: set-up, lifecycle, timers and the request pattern
// every trading request of the model follows.
#include "trade/screens/order_entry/KivAStockManager.h"

#include <chrono>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "feature/ixwrapper.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"
#include "trade/screens/order_entry/OrderEntryDoors.h"
#include "trade/screens/order_entry/OrderEntryText.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

using namespace std::chrono_literals;
using orderentry::F;

namespace {

// Passed to GetItemValue2 as the size limit of each field read in field().
constexpr int kMaxFieldSize = 256;
// Compared with m_hostType in rebuildShareholderCodes(), where it narrows the list to the main
// funds account.
constexpr int kSimulatedHost = 99;
constexpr auto kQuoteInterval = 5s;
constexpr auto kNameRetry = 5s;

}  // namespace

// ---- Answers ----------------------------------------------------------------------

OrderEntryAnswer::OrderEntryAnswer(const QVariantMap& answer) {
    // A missing error code converts to 0, so an answer without one goes on to the parse below.
    if (answer.value(QString::fromLatin1(kErrCode)).toInt() != 0) {
        m_failed = true;
        m_errInfo = answer.value(QString::fromLatin1(kErrInfo)).toString();
        return;
    }
    // The reader stays local until the text has been read and its return number is 0. Only then
    // does m_reader take it over, so a non-null m_reader alone marks an answer as ok().
    auto reader = std::make_unique<IXCommon>();
    // A refused answer does not read as rows, but keeps its number and text.
    const bool read =
        reader->ReadInitHttp5XStr("0", answer.value(QString::fromLatin1(kKeyData)).toString().toStdString());
    if (!read || reader->GetReturnNo() != 0) {
        m_refusal = QString::fromStdString(reader->GetErrInfo(kIXEncodingGB18030).value_or(""));
        return;
    }
    // Standing on the first row lets field() be used straight away, without a call to row() for a
    // one-row answer.
    reader->MoveToFirst();
    m_reader = std::move(reader);
}

// Defined here because the header only forward-declares IXCommon, and unique_ptr needs the
// complete type to delete it.
OrderEntryAnswer::~OrderEntryAnswer() = default;

// 0 without a reader, which makes row(0) false, so a loop over the rows of a failed answer ends at
// once.
int OrderEntryAnswer::rows() const { return m_reader ? m_reader->GetTotalReturn() : 0; }

// Rows are numbered from 1 in the data set.
bool OrderEntryAnswer::row(int index) { return m_reader && index < rows() && m_reader->MoveToLine(index + 1); }

// An empty value counts as missing, so the overload with a fallback returns the fallback for a
// blank field too.
std::optional<QString> OrderEntryAnswer::field(int id) const {
    if (!m_reader) return std::nullopt;
    const auto value = m_reader->GetItemValue2(id, false, kIXEncodingGB18030, kMaxFieldSize);
    if (!value || value->empty()) return std::nullopt;
    return QString::fromStdString(*value);
}

// ---- Set-up -------------------------------------------------------------------------

KivAStockManager::KivAStockManager(QObject* parent) : QObject(parent) {
    ReinitSjwtfs();
    // After a lost link the firm's figures may have moved under an order
    // whose answer was lost.
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::MSG_JY_RELOGIN), [this](const kiv::platform::Notification& n) {
            // Relogins of other sessions are ignored. clientinfo_ may be null here, since it is
            // not set before setHostType() has run.
            if (clientinfo_ && n.userInfo.value(QStringLiteral("SessionID")).toInt() == clientinfo_->sessionid())
                refreshAfterOrder();
        });
}

KivAStockManager::~KivAStockManager() = default;

// Both pointers are borrowed, not owned, so they must stay valid as long as the model uses them.
// Until they are set, send() returns false and the edition checks answer false.
void KivAStockManager::setDoors(SessionMgrProtocol* bridge, OrderEntryServices* services) {
    m_bridge = bridge;
    m_services = services;
}

void KivAStockManager::setHostType(std::uint64_t hostType) {
    m_hostType = hostType;
    clientinfo_ = KivJyCoreV2::sharedInstance().GetActiveClientInfo(static_cast<int>(hostType));
    cSetting_ = &KivTradeConfig_V2::sharedInstance(hostType);
    rebuildShareholderCodes();
}

// Reads m_hostType, so the host type has to be set first. With host type 1, sttype 5 gives class
// 5; if the host type were still 0 it would give class 1.
void KivAStockManager::setSttype(int sttype) {
    m_sttype = sttype;
    if (sttype == 7 || sttype == 13 || sttype == 14) stype_h_ = 2;
    else stype_h_ = m_hostType == 1 ? 5 : 1;
}

void KivAStockManager::setCode(const QString& code) {
    m_code = code;
    // Advances even when the same code is set again, so replies to requests made before this call
    // no longer pass current().
    ++m_serial;
    // Must precede the host type 1 block below: an unset 0 becomes 5 here, and with vtype 1 that
    // then yields xyMRType 1.
    if (m_sttype == 0) m_sttype = 5;
    // Direction and vtype together pick 1 to 4: 5 with vtype 1 or 2 gives 1 or 3, 6 gives 2 or 4.
    // Other combinations leave xyMRType_ as it was, and vtype_ must be set before the code.
    if (m_hostType == 1) {
        if (m_sttype == 6 && vtype_ == 2) xyMRType_ = 4;
        if (m_sttype == 6 && vtype_ == 1) xyMRType_ = 2;
        if (m_sttype == 5 && vtype_ == 2) xyMRType_ = 3;
        if (m_sttype == 5 && vtype_ == 1) xyMRType_ = 1;
    }
    if (cSetting_) {
        nTSTSXXFS_ = cSetting_->nTSTSXXFS();
        nIsNeedRiskAlert_ = cSetting_->nIsNeedRiskAlert();
    }
    // Classes not listed, such as the 5 of host type 1, keep the units and formats already in
    // place.
    switch (stype_h_) {
        case 1:
            numDigitsFormat_ = QStringLiteral("%.2f");
            b_getSCCode_ = true;
            b_getUnit_ = false;
            GPUnit_ = F(QStringLiteral("股"));
            MoneyUnitStr_ = F(QStringLiteral("元"));
            m_strMSGS_ = QStringLiteral("100");
            break;
        case 2:
            b_getSCCode_ = true;
            b_getUnit_ = true;
            numDigitsFormat_ = QStringLiteral("%.3f");
            GPUnit_ = F(QStringLiteral("股"));
            MoneyUnitStr_ = F(QStringLiteral("港元"));
            m_arrSFFS_ = {QStringLiteral("增强限价盘"), QStringLiteral("竞价限价盘")};
            m_bsjwtflag_ = true;
            m_nsjfsindex_ = 0;
            m_nsjfsdm_ = 3;
            m_strMSGS_ = QStringLiteral("500");
            break;
        case 31:
        case 32:
            b_getSCCode_ = true;
            b_getUnit_ = false;
            WTFS_F110_ = 7;
            numDigitsFormat_ = QStringLiteral("%.3f");
            GPUnit_ = F(QStringLiteral("张"));
            MoneyUnitStr_ = F(QStringLiteral("元"));
            // The order mode is put back to 0 so that a mode chosen under another class, such as
            // the 3 of class 2, does not carry over.
            m_bsjwtflag_ = false;
            m_nsjfsindex_ = 0;
            m_nsjfsdm_ = 0;
            break;
        default: break;
    }
}

// Kept only for vtype 2, and then only for class 1 or sttype 14; otherwise the stored text stays
// untouched. A null text is ignored, an empty one is stored.
void KivAStockManager::setStrJYMCGDDMFrom1114(const QString& text) {
    if (vtype_ != 2 || text.isNull()) return;
    if (stype_h_ != 1 && m_sttype != 14) return;
    m_strJYMCGDDMFrom1114 = text;
}

// An empty text never erases the value already held.
void KivAStockManager::setStrJYMCZHLB(const QString& text) {
    if (!text.isEmpty()) m_strJYMCZHLB = text;
}

// Overwrites the text from 1114 as well, and does so before dealJYView() runs so that both members
// already agree by then.
void KivAStockManager::setStrSDXDMCGDDM(const QString& text) {
    if (vtype_ != 2 || (stype_h_ != 1 && m_sttype != 14)) return;
    m_strSDXDMCGDDM = text;
    m_strJYMCGDDMFrom1114 = text;
    dealJYView(m_code);
}

// ---- Lifecycle ----------------------------------------------------------------------

void KivAStockManager::startData() {
    // A code of six or more characters is searched for when the exchange is unknown (negative).
    // Class 2 codes can be shorter, so the next branch admits them at any length, but only for
    // exactly -1.
    if (exchangeNameCode_ < 0 && m_code.size() > 5) GetSymbol();
    else if (stype_h_ == 2 && exchangeNameCode_ == -1) GetSymbol();
    else requestDataZQName();
    if (cSetting_ && cSetting_->QUERYIPO() != 0) sendAgreementSGXG();
}

void KivAStockManager::startTimer() {
    // A running timer is not restarted: the caller gets a refresh now and the 5-second rhythm goes
    // on unchanged.
    if (m_timer.isActive()) {
        timerUpdate();
        return;
    }
    m_timer.start(kQuoteInterval, [this] { timerUpdate(); });
    // The first refresh is due at once.
    timerUpdate();
}

// While b_timerStart_ is false the timer keeps ticking but asks for nothing, so polling can be
// paused without stopping it.
void KivAStockManager::timerUpdate() {
    if (b_timerStart_ && !m_code.isNull()) requestDataFromHQ();
}

void KivAStockManager::cleandata() { m_timer.stop(); }

void KivAStockManager::cleanTimer() { m_ZQNameTimer.stop(); }

void KivAStockManager::showTextOnly(const QString& text) { static_cast<void>(text); }

void KivAStockManager::AgreementLimit(const QString& text) { static_cast<void>(text); }

void KivAStockManager::sendingAgreement() {}

int KivAStockManager::getStockType(const QString& code) {
    // Checked before the second list because "200" also starts with "20": 200012 gives 1 here,
    // while 204001 falls through to "20" and gives 0. Codes matching neither list give 1.
    for (const char* prefix : {"200", "28", "90", "93"})
        if (code.startsWith(QLatin1String(prefix))) return 1;
    for (const char* prefix : {"13", "20", "10", "01"})
        if (code.startsWith(QLatin1String(prefix))) return 0;
    return 1;
}

// ---- Requests -----------------------------------------------------------------------

SessionCallParam KivAStockManager::callBack(Reply reply, bool tiedToCode) {
    SessionCallParam record;
    record.CallBackObj = this;
    record.Sel = [this, reply](const QVariant& answer, const QVariant& option) {
        (this->*reply)(answer.toMap(), option);
    };
    // The code and serial are taken when the request is made and come back as option, where
    // current() compares them. An untied request carries neither and is accepted whatever the code
    // is by then.
    if (tiedToCode) record.Param = QVariantMap{{QStringLiteral("code"), m_code}, {QStringLiteral("serial"), m_serial}};
    return record;
}

bool KivAStockManager::current(const QVariant& option) const {
    const QVariantMap tie = option.toMap();
    if (!tie.contains(QStringLiteral("serial"))) return true;
    // The serial catches what the code alone would miss: going from A to B and back to A moves it
    // from 4 to 6, so the first reply for A is still dropped.
    return tie.value(QStringLiteral("serial")).toULongLong() == m_serial &&
           tie.value(QStringLiteral("code")).toString() == m_code;
}

// False before the bridge is called means nothing was sent: no bridge, no account, no record or no
// text. After that the result is the bridge's own.
bool KivAStockManager::send(const OrderEntryRequest& request, Reply reply, bool tiedToCode) {
    if (!m_bridge || !clientinfo_) return false;
    const int session = clientinfo_->sessionid();
    auto record = KivJyCoreV2::sharedInstance().Create5XCommon(session);
    if (!record) return false;
    // Written in the order they were added; the end of line and end of record must follow before
    // the text is taken.
    for (const auto& [id, value] : request.fields) record->SetItemValue2(id, value.toStdString(), false);
    record->AddEOL();
    record->SetEOR();
    const auto text = record->GetDodADStr();
    if (!text) return false;
    return m_bridge->TCJYCall5xHJob(request.function, QString::fromStdString(*text), session,
                                    callBack(reply, tiedToCode));
}

void KivAStockManager::postResult(const QString& message, const QString& informative) {
    // Results reach the form only while qtype_h_ is 0; otherwise they are dropped silently.
    if (qtype_h_ != 0) return;
    emit Manager_ReturnResultData(
        {{QStringLiteral("MessageText"), message}, {QStringLiteral("InformativeText"), informative}});
}

bool KivAStockManager::IsPcMaxBuySellFlag() const {
    const QString edition = m_services ? m_services->qsjc() : QString();
    return edition == QLatin1String("RUVO") || edition == QLatin1String("PELW");
}

bool KivAStockManager::IsPcKcbMode() const { return m_services && m_services->qsjc() == QLatin1String("PELW"); }

// For an entry "type code" from rebuildShareholderCodes() this is the type name. Empty parts are
// kept, so a text with a leading blank gives an empty word.
QString KivAStockManager::firstWord(const QString& text) const {
    return text.split(QLatin1Char(' '), Qt::KeepEmptyParts).value(0);
}

void KivAStockManager::rebuildShareholderCodes() {
    m_arrGDDM_.clear();
    if (!clientinfo_) return;
    const auto entry = [](const GDInfo& record) {
        // The two-argument arg() fills both places in one pass, so a percent sign in the type name
        // is not taken for a place marker.
        return QStringLiteral("%1 %2").arg(F(getZHTypeString(record.zhlb())), record.gddm());
    };
    if (stype_h_ == 2) {
        for (const auto& record : clientinfo_->othergdinfo()) {
            const QString text = entry(*record);
            const QString type = QString::number(record->zhlb());
            m_arrGDDM_.append(text);
            GDDMAndZhlbDict_.insert(text, type);
            // Keyed by type, so of two records with the same type the later one wins here, while
            // the list keeps both.
            ZhlbAndGDDMDict_.insert(type, text);
        }
    } else if (m_hostType == kSimulatedHost) {
        // Without a main account the name is empty, and only records whose own account is empty
        // would match.
        const QString main = clientinfo_->mainzjzh() ? clientinfo_->mainzjzh()->account() : QString();
        for (const auto& record : clientinfo_->gdinfo())
            if (record->zjzh() == main) m_arrGDDM_.append(entry(*record));
    } else {
        for (const auto& record : clientinfo_->gdinfo()) {
            const QString text = entry(*record);
            m_arrGDDM_.append(text);
            GDDMAndZhlbDict_.insert(text, QString::number(record->zhlb()));
        }
    }
}

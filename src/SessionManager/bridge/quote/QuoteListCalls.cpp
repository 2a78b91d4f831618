// The shape-match, tip, seat, market-change, block-file, condition-search,
// date, hot-list and security-list pairs of the bridge, and the answers
// handed out of the answer cache.
#include <vector>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/quote/BlockLists.h"
#include "SessionManager/bridge/quote/MarketSignals.h"
#include "SessionManager/bridge/quote/PairDecode.h"
#include "SessionManager/bridge/quote/QuotePattern.h"
#include "SessionManager/bridge/quote/ValueReaders.h"
#include "ui/platform/Timer.h"

namespace {

// The answer cache's limit: an answer filling the buffer counts as not
// found.
constexpr unsigned kCacheBufferSize = 40960;

}  // namespace

qint64 SessionMgrBridge::GetKeyLine(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack) {
    return SendQuotePair(*this, kKeyLineFunc, nTarget, nUseBridge, BuildKeyLineBody(request), nType,
                         KIV_PAIR_PARSER(OnGetKeylineRecive), callBack);
}

void SessionMgrBridge::OnGetKeylineRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseKeyLine, QVariantList());
}

qint64 SessionMgrBridge::GetTipInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack) {
    return SendQuotePair(*this, kTipFunc, nTarget, nUseBridge, BuildTipBody(request), nType,
                         KIV_PAIR_PARSER(OnGetTipsRecive), callBack);
}

void SessionMgrBridge::OnGetTipsRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseTips, QVariantMap());
}

qint64 SessionMgrBridge::GetSeatInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                     const SessionCallParam& callBack) {
    return SendQuotePair(*this, kSeatFunc, nTarget, nUseBridge, BuildSeatBody(request), nType,
                         KIV_PAIR_PARSER(OnGetSeatInfoRecive), callBack);
}

void SessionMgrBridge::OnGetSeatInfoRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseSeats, QVariantMap());
}

qint64 SessionMgrBridge::GetMarketChange(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                         const SessionCallParam& callBack) {
    return SendQuotePair(*this, MarketChangeFunc(request), nTarget, nUseBridge, BuildMarketChangeBody(request), nType,
                         KIV_PAIR_PARSER(OnGetMarketChangeRecive), callBack);
}

void SessionMgrBridge::OnGetMarketChangeRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseMarketChange, QVariantMap());
}

qint64 SessionMgrBridge::GetXmlBlockInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                         const SessionCallParam& callBack) {
    return SendQuotePair(*this, kXmlBlockFunc, nTarget, nUseBridge, BuildXmlBlockBody(request), nType,
                         KIV_PAIR_PARSER(OnGetXmlBlockInfo), callBack);
}

void SessionMgrBridge::OnGetXmlBlockInfo(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseXmlBlock, QVariantMap());
}

qint64 SessionMgrBridge::GetQQSearchInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                         const SessionCallParam& callBack) {
    return SendQuotePair(*this, kQQSearchFunc, nTarget, nUseBridge, BuildQQSearchBody(request), nType,
                         KIV_PAIR_PARSER(OnGetQQSearchInfo), callBack);
}

void SessionMgrBridge::OnGetQQSearchInfo(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseQQSearch, QVariantList());
}

qint64 SessionMgrBridge::GetCalcDate(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                     const SessionCallParam& callBack) {
    return SendQuotePair(*this, kCalcDateFunc, nTarget, nUseBridge, BuildCalcDateBody(request), nType,
                         KIV_PAIR_PARSER(OnGetCalcDate), callBack);
}

void SessionMgrBridge::OnGetCalcDate(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseCalcDate, QVariantList());
}

qint64 SessionMgrBridge::GetHotInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack) {
    return SendQuotePair(*this, kHotFunc, nTarget, nUseBridge, BuildHotBody(request), nType,
                         KIV_PAIR_PARSER(OnGetHotInfoReceive), callBack);
}

void SessionMgrBridge::OnGetHotInfoReceive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseHot, EmptyHot());
}

qint64 SessionMgrBridge::GetOptionInfo(const QVariantMap&, quint64 nTarget, quint64 nUseBridge, int nType,
                                       const SessionCallParam& callBack) {
    return SendQuotePair(
        *this, kOptionInfoFunc, nTarget, nUseBridge, BuildOptionInfoBody(), nType,
        [this](QVariantMap a, const QVariant& o) { OnGetOptionInfoReceive(std::move(a), o); }, callBack);
}

void SessionMgrBridge::OnGetOptionInfoReceive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseOptionInfo, QVariantList());
}

qint64 SessionMgrBridge::GetHQCacheData(const QVariantMap& request, const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    const QByteArray key =
        QString::asprintf("%s,%d,%d", stringValue(request, QStringLiteral("ZQCODE")).toUtf8().constData(),
                          intValue(request, QStringLiteral("ZQSETCODE")), intValue(request, QStringLiteral("TARGET")))
            .toUtf8()
            .left(63);
    // A buffer of this call's own: the answer is copied out before the
    // relay is queued.
    std::vector<char> buffer(kCacheBufferSize);
    unsigned nLength = kCacheBufferSize;
    kiv::mobile::IDataService* pCache = serviceclients::Service("DataCache");
    const bool bFound = pCache &&
                        pCache->GetOpt("GetHQCacheData", intValue(request, QStringLiteral("FUNCID")), key.constData(),
                                       buffer.data(), &nLength) == 0 &&
                        nLength >= 1 && nLength < kCacheBufferSize;
    QVariantMap result;
    if (bFound) {
        result = {{kErrType, 0}, {kErrCode, 0}, {kKeyData, QByteArray(buffer.data(), static_cast<qsizetype>(nLength))}};
    } else {
        result = {{kErrType, 100}, {kErrCode, 100}, {kErrInfo, QStringLiteral("取缓存数据失败")}};
    }
    const QVariantList relay{QVariant::fromValue(callBack), result};
    kiv::platform::postToMain(QPointer<QObject>(this), [this, relay] { OnGetOptionInfoReceive(relay); });
    return 1;
}

void SessionMgrBridge::OnGetOptionInfoReceive(const QVariantList& recordAndResult) {
    if (recordAndResult.size() < 2) return;
    CallCaller(recordAndResult[1].toMap(), recordAndResult[0]);
}

// The quote core's order-book quote of one security.
#include <algorithm>
#include <cstdint>

#include <QMetaObject>
#include <QPointer>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivCore.h"
#include "quote/core/OrderBookQuote.h"
#include "quote/core/RelayReceivers.h"
#include "ui/common/HqResultData.h"
#include "ui/config/CustomSetting.h"

namespace {

constexpr std::int16_t kHkMarket = 71;
constexpr std::int16_t kHkLevel2Market = 31;
constexpr std::int16_t kUsMarket = 74;
constexpr std::int16_t kLevel2MarketType = 101;

bool IsAShareBreed(const QString& breed) {
    return breed == QLatin1String("AGG") || breed == QLatin1String("BGG") || breed == QLatin1String("KCB") ||
           breed == QLatin1String("ZQHG") || breed == QLatin1String("JYSJJ");
}

}  // namespace

float KivCore::GetTPPrice(const QString& gpname, const QString& zqdm, std::int16_t scflag, float close,
                          std::int8_t zdflag, std::int32_t xsflag) {
    return kiv::quote::GetTPPrice(gpname, zqdm, scflag, close, zdflag, xsflag);
}

std::int16_t KivCore::GetStockType(std::int16_t setcode, const QString& zqdm) {
    return kiv::quote::GetStockType(setcode, zqdm);
}

std::optional<KivCore::HqInfoRequest> KivCore::PlanHqInfo(std::int32_t setcode, const QString& zqdm,
                                                          std::int32_t mmpnum) {
    const bool bTirb = m_custom && m_custom->btirbflag();
    auto nSent = static_cast<std::int16_t>(std::clamp<std::int32_t>(setcode, -1, INT16_MAX));
    if (nSent == kHkMarket && m_bGgl2hqflag && !bTirb) nSent = kHkLevel2Market;
    if (zqdm.isEmpty()) return std::nullopt;

    HqInfoRequest request;
    request.body = kiv::quote::BuildOrderBookBody(nSent, zqdm, mmpnum);
    const QString breed = GetBreedTypeStr2(nSent, zqdm);
    const auto level2Query = [&](const char* type) {
        const std::optional<QVariantMap> answer =
            GetParms({{QStringLiteral("MSGTYPE"), QLatin1String(type)}, {QStringLiteral("SETCODE"), nSent}});
        return answer && answer->value(QStringLiteral("RESULT")).toInt() != 0;
    };
    bool bLevel2 = false;
    if (breed == QLatin1String("HKGG") || breed == QLatin1String("HKQZ")) bLevel2 = m_bGgl2hqflag;
    else if (IsAShareBreed(breed)) bLevel2 = level2Query("GETL2HQFLAG");
    else if (nSent == kUsMarket) bLevel2 = level2Query("GETMGL2HQFLAG");
    request.bLevel2 = bLevel2 && !bTirb && (getMarketTypeFromSetCode(nSent) == kLevel2MarketType || nSent == kUsMarket);
    request.nTarget = request.bLevel2 ? 3 : (setcode >= -1 && setcode <= 1 ? 0 : 1);
    return request;
}

void KivCore::FetchHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum, QObject* dest,
                          const QVariant& param) {
    if (!dest) return;
    const std::optional<HqInfoRequest> request = PlanHqInfo(setcode, zqdm, mmpnum);
    SessionMgrBridge* bridge = RequestBridge();
    if (!request || !bridge || IsBackGround()) return;

    SessionCallParam callBack;
    callBack.CallBackObj = this;
    callBack.Sel = [this](const QVariant& answer, const QVariant& p) { OnHQMmpRecive1(answer.toMap(), p); };
    callBack.Param = QVariantMap{{QStringLiteral("destview"), QVariant::fromValue(QPointer<QObject>(dest))},
                                 {QStringLiteral("option"), param.isValid() ? param : QVariant(QString())},
                                 {QStringLiteral("ZQCODE"), zqdm},
                                 {QStringLiteral("ZQSETCODE"), setcode}};
    // A request that cannot be sent leaves the screen's last book; its next
    // refresh asks again.
    if (request->bLevel2)
        static_cast<void>(bridge->CallRedirectJob(kiv::quote::kOrderBookFuncID, request->nTarget, 0, request->body,
                                                  HQCacheReqParam{}, false, 0, callBack));
    else
        static_cast<void>(
            bridge->CallRedirectJob(kiv::quote::kOrderBookFuncID, request->nTarget, 0, request->body, 0, callBack));
}

bool KivCore::OnHQMmpRecive1(const QVariantMap& answer, const QVariant& param) {
    if (answer.isEmpty() || answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) return false;
    const QByteArray data = answer.value(QStringLiteral("KEY_DATA")).toByteArray();
    QVariantMap result;
    if (!data.isEmpty())
        result = kiv::quote::ParseOrderBook(data, param.toMap().value(QStringLiteral("ZQCODE")).toString());
    if (param.isValid()) result.insert(QStringLiteral("option"), param);
    if (IsBackGround()) return false;
    QMetaObject::invokeMethod(
        this, [this, result] { OnReceiveHqMMp(result); }, Qt::QueuedConnection);
    return true;
}

void KivCore::OnReceiveHqMMp(const QVariantMap& result) {
    const QVariantMap callbackParam = result.value(QStringLiteral("option")).toMap();
    QObject* dest = kiv::quote::ProtocolCentre::ObjectOf(callbackParam.value(QStringLiteral("destview")));
    if (auto* receiver = dynamic_cast<KivHqMmpReceiver*>(dest))
        receiver->OnHQMmpRecive(result, callbackParam.value(QStringLiteral("option")));
}

void KivCore::OnReceiveData(std::int32_t nFuncID, std::int32_t nReqID, const HqResultData& result) {
    if (result.resultStat() != 1 || (nFuncID != 4650 && nFuncID != 4651)) return;
    const QString key = QString::number(static_cast<std::int64_t>(nReqID) - nFuncID);
    const QVariant param = m_hqdict.take(key);
    const QVariantMap answer{{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), result.resultData()}};
    if (nFuncID == 4650) OnHQMmpRecive1(answer, param);
    else OnReceiveHq2(answer, param);
}

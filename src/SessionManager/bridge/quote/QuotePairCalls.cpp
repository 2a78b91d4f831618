// The single-security quote, series, tick, new-issue, search and
// price-level pairs of the bridge: request methods and parsers.
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/quote/HQInfo.h"
#include "SessionManager/bridge/quote/PairDecode.h"
#include "SessionManager/bridge/quote/QuotePattern.h"
#include "SessionManager/bridge/quote/Search.h"
#include "SessionManager/bridge/quote/Series.h"
#include "SessionManager/bridge/quote/Ticks.h"
#include "ui/platform/Timer.h"

qint64 SessionMgrBridge::GetHQInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                   const SessionCallParam& callBack) {
    return SendQuotePair(*this, kHQInfoFunc, nTarget, nUseBridge, BuildHQInfoBody(request), nType,
                         KIV_PAIR_PARSER(OnHQInfoRecive), callBack);
}

void SessionMgrBridge::OnHQInfoRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseHQInfo);
}

qint64 SessionMgrBridge::GetZSTInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack) {
    return SendQuotePair(*this, kZSTFunc, nTarget, nUseBridge, BuildZSTBody(request), nType,
                         KIV_PAIR_PARSER(OnGetZSTInfoRecive), callBack);
}

void SessionMgrBridge::OnGetZSTInfoRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseZST, QVariantMap());
}

qint64 SessionMgrBridge::GetFXTInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack) {
    return SendQuotePair(*this, kFXTFunc, nTarget, nUseBridge, BuildFXTBody(request), nType,
                         KIV_PAIR_PARSER(OnGetFXTInfoRecive), callBack);
}

void SessionMgrBridge::OnGetFXTInfoRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseFXT, QVariantMap());
}

qint64 SessionMgrBridge::GetTickInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                     const SessionCallParam& callBack) {
    return SendQuotePair(*this, kTickFunc, nTarget, nUseBridge, BuildTickBody(request), nType,
                         KIV_PAIR_PARSER(OnGetTickRecive), callBack);
}

void SessionMgrBridge::OnGetTickRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseTicks);
}

qint64 SessionMgrBridge::GetXGSG2(quint64 nTarget, quint64 nUseBridge, int nType, const SessionCallParam& callBack) {
    return SendQuotePair(*this, kXGSG2Func, nTarget, nUseBridge, BuildXGSG2Body(), nType,
                         KIV_PAIR_PARSER(OnXGSG2Recive), callBack);
}

void SessionMgrBridge::OnXGSG2Recive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseXGSG2);
}

qint64 SessionMgrBridge::GetXGNum(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                  const SessionCallParam& callBack) {
    return SendQuotePair(*this, kXGNumFunc, nTarget, nUseBridge, BuildXGNumBody(request), nType,
                         KIV_PAIR_PARSER(OnGetXGNumRecive), callBack);
}

void SessionMgrBridge::OnGetXGNumRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseXGNum, QVariantMap());
}

QByteArray SessionMgrBridge::GetSymbolData(const QVariantMap& request) const { return BuildSymbolBody(request); }

qint64 SessionMgrBridge::GetSymbol(const QVariantMap& request, quint64, quint64, int nType,
                                   const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    return CallRaw(kSymbolCmd, QString(), GetSymbolData(request), nType,
                   InternalRecord(this, KIV_PAIR_PARSER(OnFindSymbolRecive), callBack));
}

void SessionMgrBridge::OnFindSymbolRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseSymbols, QVariantList());
}

qint64 SessionMgrBridge::GetTMGPX(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                  const SessionCallParam& callBack) {
    return SendQuotePair(*this, kTMGPXFunc, nTarget, nUseBridge, BuildTMGPXBody(request), nType,
                         KIV_PAIR_PARSER(OnGetTMGPXRecive), callBack);
}

void SessionMgrBridge::OnGetTMGPXRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseTMGPX, QVariantMap());
}

qint64 SessionMgrBridge::GetTMGTK(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                  const SessionCallParam& callBack) {
    return SendQuotePair(*this, kTMGTKFunc, nTarget, nUseBridge, BuildTMGTKBody(request), nType,
                         KIV_PAIR_PARSER(OnGetTMGTKRecive), callBack);
}

void SessionMgrBridge::OnGetTMGTKRecive(QVariantMap answer, const QVariant& option) {
    DecodeAndCall(std::move(answer), option, &ParseTMGTK, QVariantMap());
}

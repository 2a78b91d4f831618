/*
 * Passes each call of the order-entry model straight on to the neighbour that answers it and adds
 * the arguments the model does not know: session, flags, settings section and text encoding. It
 * keeps no state of its own beyond the bridge reference and the settings pointer, so both have to
 * outlive the object. The two quote requests return the bridge's number unchanged and hand the
 * callback record on with it.
 */
#include "trade/screens/order_entry/OrderEntryBridgeServices.h"

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivZXGManager.h"
#include "trade/core/KivTradeCfg.h"
#include "ui/config/CustomSetting.h"

namespace {

// Quote requests of the order-entry screens go on the quote session,
// straight, not through the bridge's cache.
constexpr quint64 kDirect = 0;
// Shared by GetSymbol() and GetHQInfo(), so both requests run on the same session and a change
// here moves them together.
constexpr int kQuoteSession = 0;

}  // namespace

// The interface has no target for a symbol search, so a fixed 0 stands where GetHQInfo() passes
// its nTarget.
qint64 OrderEntryBridgeServices::GetSymbol(const QVariantMap& request, const SessionCallParam& callBack) {
    return m_bridge.GetSymbol(request, 0, kDirect, kQuoteSession, callBack);
}

qint64 OrderEntryBridgeServices::GetHQInfo(const QVariantMap& request, quint64 nTarget,
                                           const SessionCallParam& callBack) {
    return m_bridge.GetHQInfo(request, nTarget, kDirect, kQuoteSession, callBack);
}

QStringList OrderEntryBridgeServices::GetSecuZDT(const QString& code, const QString& name, qint64 nSetcode,
                                                 double fZsPrice, quint64 nXsFlag) {
    return m_bridge.GetSecuZDT(code, name, nSetcode, fZsPrice, nXsFlag);
}

QString OrderEntryBridgeServices::TradeBaseValue(const QString& key, const QString& defaule) {
    // Callers name just the key: the section is fixed here, and the text is asked for as GB18030,
    // an encoding that carries Chinese characters. The caller's default goes along, so the
    // fallback is decided by the caller and not here.
    return KivTradeCfg::sharedInstance().GetValue(QStringLiteral("TradeBase"), key, defaule, TextEncoding::GB18030);
}

QString OrderEntryBridgeServices::qsjc() { return m_settings ? m_settings->m_qsjc() : QString(); }

void OrderEntryBridgeServices::AddZXG(const QString& code, qint64 setcode, const QString& name,
                                      const QString& groupName) {
    // AddZXG() is a static call without a session of its own; the one it gets is derived from the
    // same bridge that carries the quote requests.
    KivZXGManager::AddZXG(ZXGSessionOf(&m_bridge), code, setcode, name, groupName);
}

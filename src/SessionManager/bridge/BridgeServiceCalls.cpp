// Small calls handed to the application core's services: stored trading
// passwords ("CryptoSvr"), watch-list synchronisation ("SelfStockDS"),
// module upgrades ("UpgradeService"), and two lookups that need no session
// (the branch of a fund account, the limit prices of a security).
//
// Password bytes live in buffers that are zero-filled before release; the
// plain form of a stored password is answered to the trading login only.
#include <memory>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_HQ.h"
#include "SessionManager/XLog.h"
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/TPMultiJYRecord.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/StringCiphers.h"
#include "feature/brokerprofile.h"
#include "security/wipe.h"
#include "ui/platform/KivUtilFolders.h"

using kiv::mobile::IDataService;
using kiv::mobile::IMBClient;

namespace {

constexpr int kPasswordRoom = 258;
constexpr int kMNBufferSize = 1024;
constexpr char kScratchName[] = "#PASSWORD#";
constexpr int kTradingSessionType = 5;
constexpr int kStoredForm = 0;
constexpr int kPlainForm = 1;

// A zero-filled buffer that is zero-filled again before release.
class SecretBuffer {
public:
    explicit SecretBuffer(int nSize) : m_bytes(nSize, '\0') {}
    ~SecretBuffer() { security::Wipe(m_bytes); }
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    char* data() { return m_bytes.data(); }
    int size() const { return static_cast<int>(m_bytes.size()); }
    // The C string the buffer holds, as UTF-8; nil when empty.
    std::optional<QString> Text() const {
        const QString text = QString::fromUtf8(m_bytes.constData());
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }

private:
    QByteArray m_bytes;
};

std::optional<QString> ReadStored(IDataService* pCrypto, const char* pszName, int nForm) {
    SecretBuffer buffer(kPasswordRoom);
    pCrypto->GetOpt("TradeCrypto", pszName, nForm, buffer.data(), buffer.size());
    return buffer.Text();
}

// The client of the type's session; null when either is missing.
IMBClient* ClientOfType(int nSessionType) {
    kiv::mobile::ISession* pSession = SessionMgr::Instance().FindSession(nSessionType);
    CAppCore* pCore = SessionMgr::Instance().AppCore();
    return pSession && pCore ? pCore->FindClientBySession(pSession) : nullptr;
}

// A synchronisation of the watch-lists on the client of the type's session.
bool StartSelfStock(int nSessionType, int nLocalChanged, int nForceUp, int nMergeDown, const QString& userID) {
    const QByteArray user = userID.toUtf8();
    IMBClient* pClient = ClientOfType(nSessionType);
    IDataService* pService = serviceclients::Service("SelfStockDS");
    if (!pClient || !pService) return false;
    pService->SetOpt("SetCurClient", pClient);
    pService->SetOpt("GroupName", "zxg", nLocalChanged);
    pService->SetOpt("FroceUp", nForceUp);
    pService->SetOpt("MergeDown", nMergeDown);
    pService->SetOpt("UserID", user.constData());
    pService->Request(0, "", 0);
    return true;
}

// The upgrade check of a module on the client of the type's session.
bool StartUpgrade(int nSessionType, const QString& moduleName, int nModuleFlag) {
    const QByteArray module = UTF8ToGBK(moduleName);
    if (!SessionMgr::Instance().FindSession(nSessionType) || moduleName.isEmpty()) return false;
    IMBClient* pClient = ClientOfType(nSessionType);
    CAppCore* pCore = SessionMgr::Instance().AppCore();
    IDataService* pService = pClient && pCore ? pCore->GetDataService(pClient, "UpgradeService") : nullptr;
    if (!pService) return false;
    const QByteArray version = SessionMgrBridge::UpgradeVersionText(QStringLiteral(KIV_PROGRAM_VERSION)).toUtf8();
    pService->SetOpt("Param", nModuleFlag, module.constData(), version.constData());
    // The service reads two numbers; the second is left at 0.
    pService->SetOpt("ExpandParam", SessionMgr::Instance().UseOldUpdateFlag() ? 0 : 1, 0);
    pService->Request(0, "", 0);
    return true;
}

}  // namespace

std::optional<QString> SessionMgrBridge::Encrypt(const QString& text) {
    IDataService* pCrypto = serviceclients::Service("CryptoSvr");
    if (text.isEmpty() || !pCrypto) return std::nullopt;
    QByteArray bytes = text.toUtf8();
    pCrypto->SetOpt("TradeCrypto", kScratchName, bytes.constData());
    security::Wipe(bytes);
    std::optional<QString> stored = ReadStored(pCrypto, kScratchName, kStoredForm);
    // The scratch entry would keep the text for anyone asking its plain form.
    pCrypto->SetOpt("ClearTradeCrypto", kScratchName);
    return stored;
}

void SessionMgrBridge::SavePassword(const QString& name, const QString& value) {
    IDataService* pCrypto = serviceclients::Service("CryptoSvr");
    if (name.isEmpty() || value.isEmpty() || !pCrypto) return;
    QByteArray bytes = value.toUtf8();
    pCrypto->SetOpt("TradeCrypto", name.toUtf8().constData(), bytes.constData());
    security::Wipe(bytes);
}

void SessionMgrBridge::ForgetPasswordsOnceNoTradingRemains() {
    if (HasConnectRecord(kTradingSessionType) || !m_dictTPMultiJYLoginCB.empty()) return;
    if (IDataService* pCrypto = serviceclients::Service("CryptoSvr"))
        pCrypto->SetOpt("ClearTradeCrypto", static_cast<const char*>(nullptr));
}

std::optional<QString> SessionMgrBridge::GetPassword(const QString& name, bool isSec, PasswordUse use) {
    IDataService* pCrypto = serviceclients::Service("CryptoSvr");
    if (name.isEmpty() || !pCrypto) return std::nullopt;
    if (!isSec && use == PasswordUse::Other) {
        FWLOG(XLOG_WARN, "SessionMgrBridge GetPassword: the plain form is for the trading login only");
        return std::nullopt;
    }
    return ReadStored(pCrypto, name.toUtf8().constData(), isSec ? kStoredForm : kPlainForm);
}

std::optional<QString> SessionMgrBridge::GetMNTradePassword(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    SecretBuffer buffer(kMNBufferSize);
    QByteArray bytes = text.toUtf8();
    const bool bFits = bytes.size() < buffer.size();
    if (bFits) std::memcpy(buffer.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    security::Wipe(bytes);
    // PasswordCrypt refuses what it cannot write whole.
    if (!bFits || PasswordCrypt(buffer.data(), buffer.size()) == 0) return std::nullopt;
    return buffer.Text();
}

bool SessionMgrBridge::SelfStockDS(const SelfStockNotifyParam& record, int nSessionType, bool bLocalChanged,
                                   bool bForceUp, const QString& userID) {
    m_selfstockCB = record;
    return StartSelfStock(nSessionType, bLocalChanged ? 1 : 0, bForceUp ? 1 : 0, 0, userID);
}

bool SessionMgrBridge::StockDSMerge(const SelfStockNotifyParam& record, int nSessionType, const QString& userID) {
    m_selfstockCB = record;
    return StartSelfStock(nSessionType, 0, 0, 1, userID);
}

QString SessionMgrBridge::UpgradeVersionText(const QString& version) {
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 2) return QStringLiteral("0.00");
    return QString::asprintf("%d.%02d", parts[0].toInt(), parts[1].toInt());
}

bool SessionMgrBridge::Update(const UpdateNotifyParam& record, int nSessionType) {
    m_updateCB = record;
    return StartUpgrade(nSessionType, QStringLiteral("apple"), 0);
}

bool SessionMgrBridge::Update(const UpdateNotifyParam& record, int nSessionType, const QString& moduleName) {
    m_updateCB = record;
    return StartUpgrade(nSessionType, moduleName, 1);
}

qint64 SessionMgrBridge::UseMapFindYYBID(qint64 nQSID, const QString& zjzh) {
    if (zjzh.isEmpty()) return -1;
    const QByteArray path = (KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("jycfg/eTrade.xml"))).toUtf8();
    auto pMap = std::make_unique<BRANCHMAP>();
    if (!LoadBranchMap(path.constData(), pMap.get(), static_cast<int>(nQSID))) return -1;
    return FindBranchByAccount(static_cast<int>(nQSID), pMap.get(), zjzh.toUtf8().constData());
}

QStringList SessionMgrBridge::GetSecuZDT(const QString& code, const QString& name, qint64 nSetcode, double fZsPrice,
                                         quint64 nXsFlag) {
    const int nDecimals = static_cast<int>(nXsFlag);
    if (code.isEmpty() || name.isEmpty())
        return {QString::number(0.0, 'f', nDecimals), QString::number(0.0, 'f', nDecimals)};
    const QByteArray codeBytes = code.toUtf8(), nameBytes = UTF8ToGBK(name);
    const auto limit = [&](bool bUp) {
        return QString::number(
            CalcLimitPrice(codeBytes.constData(), nameBytes.constData(), static_cast<short>(nSetcode), bUp,
                           static_cast<short>(nXsFlag), static_cast<float>(fZsPrice)),
            'f', nDecimals);
    };
    return {limit(true), limit(false)};
}

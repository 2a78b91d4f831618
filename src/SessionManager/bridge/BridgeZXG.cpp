// Watch-list operations: every screen changes and queries watch-list groups
// through OperateZXG with a request naming the operation in "MSGTYPE". The
// watch-list service ("SelfStockDS") takes GBK texts and writes GBK JSON;
// the bridge enforces the group and item limits, keeps the cache behind
// "ExistZXG", and tells the other screens about changes.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonParseError>

#include "SessionManager/appcore/IAppCore.h"
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "ui/platform/NotificationCenter.h"

using kiv::mobile::IDataService;

namespace {

constexpr int kMaxGroups = 400;
constexpr int kMaxItems = 700;
constexpr int kMaxGroupNameBytes = 48;
// The watch-list service's answer to an addition over its byte limit.
constexpr int kServiceListFull = 1;
constexpr std::size_t kFirstTextRoom = 20480;

const QString kType = QStringLiteral("MSGTYPE");
const QString kGroup = QStringLiteral("GroupName");
const QString kCode = QStringLiteral("ZQCODE");
const QString kSetcode = QStringLiteral("ZQSETCODE");

IDataService* SelfStock() { return serviceclients::Service("SelfStockDS"); }

QByteArray JsonText(const QVariant& value) { return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Indented); }

// The service escapes its JSON byte by byte, so a GBK character whose
// second byte is that of "\\" has it doubled: the text with each such pair
// whole again, to be decoded before it is parsed.
QByteArray WholeGbkCharacters(QByteArrayView escaped) {
    QByteArray text;
    text.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        text += escaped[i];
        const auto byte = static_cast<unsigned char>(escaped[i]);
        if (byte < 0x81 || byte == 0xFF || i + 1 >= escaped.size()) continue;
        text += escaped[++i];
        if (escaped[i] == '\\' && i + 1 < escaped.size() && escaped[i + 1] == '\\') ++i;
    }
    return text;
}

// A service text (GBK) as the JSON it holds; invalid when it does not
// decode or parse.
QVariant ParseServiceJson(const char* pszText) {
    const std::optional<QString> text =
        DecodeGB18030(WholeGbkCharacters(QByteArrayView(pszText, std::strlen(pszText))));
    if (!text) return QVariant();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return QVariant();
    return document.toVariant();
}

QString ItemKey(const QString& code, int nSetcode) { return code + QLatin1Char('_') + QString::number(nSetcode); }

// The whole text a service option writes into a caller's buffer (cut to
// the buffer, zero-terminated): the buffer grows until the text no longer
// fills it, so a long list is never cut into JSON that does not parse.
std::string WholeText(const std::function<void(char* pBuffer, int nSize)>& fill) {
    constexpr std::size_t kMaxRoom = 64u << 20;
    std::vector<char> buffer(kFirstTextRoom, '\0');
    for (;;) {
        fill(buffer.data(), static_cast<int>(buffer.size()));
        buffer.back() = '\0';
        const std::size_t nLength = std::strlen(buffer.data());
        if (nLength + 1 < buffer.size() || buffer.size() >= kMaxRoom) return std::string(buffer.data(), nLength);
        buffer.assign(buffer.size() * 2, '\0');
    }
}

// The number of the service's data now (0: the service keeps none, and
// nothing read from it is kept).
std::uint64_t DataGeneration(IDataService* pService) {
    std::uint64_t nGeneration = 0;
    if (pService && pService->GetOpt("DataGeneration", &nGeneration) != 0) return 0;
    return nGeneration;
}

void Post(const char* pszName, const QVariantMap& request) {
    kiv::platform::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(pszName), QVariant(),
                                                                        request);
}

}  // namespace

int SessionMgrBridge::ZXGItemCount(const QByteArray& groupGbk, const QByteArray& filter) {
    IDataService* pService = SelfStock();
    int nCount = 0;
    if (pService) pService->SetOpt("GetGroupItemNum", groupGbk.constData(), filter.constData(), &nCount);
    return nCount;
}

// The number is taken before the read: a change during the read gives
// another number, so the answer is read again next time.
QVariant SessionMgrBridge::ZXGGroupList() {
    const std::uint64_t nGeneration = DataGeneration(SelfStock());
    if (nGeneration == 0) return ReadZXGGroupList();
    if (m_zxgGroupsKept && m_zxgGroupsKept->nGeneration == nGeneration) return m_zxgGroupsKept->answer;
    QVariant answer = ReadZXGGroupList();
    m_zxgGroupsKept = KeptZXGAnswer{nGeneration, answer};
    return answer;
}

QVariant SessionMgrBridge::ZXGItems(const QByteArray& groupGbk) {
    const std::uint64_t nGeneration = DataGeneration(SelfStock());
    if (nGeneration == 0) return ReadZXGItems(groupGbk);
    if (const auto kept = m_zxgItemsKept.find(groupGbk);
        kept != m_zxgItemsKept.end() && kept->second.nGeneration == nGeneration)
        return kept->second.answer;
    QVariant answer = ReadZXGItems(groupGbk);
    m_zxgItemsKept[groupGbk] = KeptZXGAnswer{nGeneration, answer};
    return answer;
}

QVariant SessionMgrBridge::ReadZXGGroupList() {
    IDataService* pService = SelfStock();
    const std::string text = WholeText([pService](char* pBuffer, int nSize) {
        if (pService) pService->SetOpt("GetAllGroup", pBuffer, nSize);
    });
    const char* pszText = text.c_str();
    if (*pszText == '\0' || !DecodeGB18030(QByteArrayView(pszText, std::strlen(pszText)))) return QVariant();
    QVariantList groups;
    for (const QVariant& entry : ParseServiceJson(pszText).toList()) {
        const QVariantMap group = entry.toMap();
        if (!group.contains(kGroup) || group.value(kGroup).toString() == QLatin1String("JY_WDCC")) continue;
        groups.append(entry);
    }
    return groups;
}

QVariant SessionMgrBridge::ReadZXGItems(const QByteArray& groupGbk) {
    IDataService* pService = SelfStock();
    const std::string text = WholeText([pService, &groupGbk](char* pBuffer, int nSize) {
        if (pService) pService->SetOpt("GetAllZXG", groupGbk.constData(), pBuffer, nSize);
    });
    const char* pszText = text.c_str();
    if (*pszText == '\0' || !DecodeGB18030(QByteArrayView(pszText, std::strlen(pszText)))) return QVariantMap();
    return ParseServiceJson(pszText);
}

QVariant SessionMgrBridge::OperateZXG(const QVariantMap& request) {
    Q_ASSERT(kiv::platform::isMainThread());
    const QString type = request.value(kType).toString();
    const QString group = request.value(kGroup).toString();
    const QByteArray groupGbk = UTF8ToGBK(group);
    const QString code = request.value(kCode).toString();
    const int nSetcode = request.value(kSetcode).toInt();
    const bool bNoMessage = request.value(QStringLiteral("NOMESSAGE")).toBool();
    IDataService* pService = SelfStock();

    if (type == QLatin1String("CreateGroup")) {
        if (OperateZXG({{kType, QStringLiteral("GetAllGroup")}}).toList().size() >= kMaxGroups) return false;
        if (group.toUtf8().size() > kMaxGroupNameBytes || groupGbk.isEmpty()) return false;
        return pService && pService->SetOpt("CreateGroup", groupGbk.constData(), "") == 0;
    }
    if (type == QLatin1String("DelGroup")) {
        ResetZXGCache();
        if (pService && !groupGbk.isEmpty()) pService->SetOpt("DelGroup", groupGbk.constData());
        return QVariant();
    }
    if (type == QLatin1String("GetAllGroup")) return ZXGGroupList();
    if (type == QLatin1String("SetAllGroup")) {
        ResetZXGCache();
        if (pService && request.contains(QStringLiteral("GroupInfos")))
            pService->SetOpt("SetAllGroup",
                             UTF8ToGBK(JsonText(request.value(QStringLiteral("GroupInfos")))).constData());
        return QVariant();
    }
    if (type == QLatin1String("ReNameGroup")) {
        ResetZXGCache();
        const QByteArray newGbk = UTF8ToGBK(request.value(QStringLiteral("GroupNameNew")).toString());
        return pService && pService->SetOpt("ReNameGroup", groupGbk.constData(), newGbk.constData()) == 0;
    }
    if (type == QLatin1String("AddZXG")) {
        ResetZXGCache();
        if (ZXGItemCount(groupGbk, "[]") >= kMaxItems) {
            Post("MSG_ZXG_ADD_FULL", request);
            return false;
        }
        if (code.isEmpty()) return QVariant();
        // Success only when the service took the security; its own limit
        // (the list's bytes) is a full list as much as the item count.
        const int nResult = pService ? pService->SetOpt("AddZXG", groupGbk.constData(), UTF8ToGBK(code).constData(),
                                                        static_cast<unsigned>(nSetcode))
                                     : -1;
        if (nResult == kServiceListFull) Post("MSG_ZXG_ADD_FULL", request);
        if (nResult != 0) return false;
        if (!bNoMessage) Post("MSG_ZXG_ADD", request);
        return true;
    }
    if (type == QLatin1String("AddZXGArr")) {
        ResetZXGCache();
        const QVariantList securities = request.value(QStringLiteral("SECUARR")).toList();
        if (ZXGItemCount(groupGbk, "[]") + securities.size() >= kMaxItems) {
            Post("MSG_ZXG_ADD_FULL", request);
            return false;
        }
        if (securities.isEmpty()) return QVariant();
        const QByteArray json = JsonText(securities);
        if (json.isEmpty()) return QVariant();
        const int nResult =
            pService ? pService->SetOpt("AddZxgArr", groupGbk.constData(), UTF8ToGBK(json).constData()) : -1;
        if (nResult == kServiceListFull) Post("MSG_ZXG_ADD_FULL", request);
        if (nResult != 0) return false;
        if (!bNoMessage) Post("MSG_ZXG_ADD", request);
        return true;
    }
    if (type == QLatin1String("DelZXG")) {
        ResetZXGCache();
        if (!code.isEmpty()) {
            if (pService)
                pService->SetOpt("DelZXG", groupGbk.constData(), UTF8ToGBK(code).constData(),
                                 static_cast<unsigned>(nSetcode));
            if (!bNoMessage) Post("MSG_ZXG_DEL", request);
        }
        return QVariant();
    }
    if (type == QLatin1String("GetAllZXG")) return ZXGItems(groupGbk);
    if (type == QLatin1String("GetGroupItemNum")) {
        QByteArray filter = request.contains(QStringLiteral("SETCODEARR"))
                                ? JsonText(request.value(QStringLiteral("SETCODEARR")))
                                : QByteArray();
        if (filter.isEmpty()) filter = "[]";
        return ZXGItemCount(groupGbk, filter);
    }
    if (type == QLatin1String("SetAllZXG")) {
        ResetZXGCache();
        QByteArray json = request.contains(QStringLiteral("SECUARR"))
                              ? JsonText(request.value(QStringLiteral("SECUARR")))
                              : QByteArray();
        if (json.isEmpty()) json = "[]";
        if (pService) pService->SetOpt("SetAllZXG", groupGbk.constData(), UTF8ToGBK(json).constData());
        Post("MSG_ZXG_CHANGE", request);
        return QVariant();
    }
    if (type == QLatin1String("ExistZXG")) {
        if (group.isEmpty()) return QVariant();
        const QString key = ItemKey(code, nSetcode);
        if (!m_zxgCache.contains(group)) {
            QVariantMap keys;
            const QVariant items = OperateZXG({{kType, QStringLiteral("GetAllZXG")}, {kGroup, group}});
            for (const QVariant& item : items.toList()) {
                const QVariantList entry = item.toList();
                keys.insert(entry.size() < 2 ? QStringLiteral("_0") : ItemKey(entry[1].toString(), entry[0].toInt()),
                            QString(""));
            }
            m_zxgCache.insert(group, keys);
        }
        return m_zxgCache.value(group).toMap().contains(key) ? QVariant(true) : QVariant();
    }
    return QVariant();
}

void SessionMgrBridge::InvalidZXGCacheData() {
    if (IDataService* pService = SelfStock()) pService->SetOpt("InvalidZXGCacheData");
}

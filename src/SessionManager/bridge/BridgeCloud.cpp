// The cloud synchronisation of the user's private data, and the protected
// resource files, through the application core's services.
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/appcore/IAppCore.h"
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/text/GbkText.h"

using kiv::mobile::IDataService;
using kiv::mobile::IMBClient;

namespace {

constexpr int kLastSyncTimeSize = 32;
constexpr int kProtectedFileSize = 102400;
constexpr int kDeleteTaskKind = 3;

// The cloud service when the platform-service client exists too; it is
// told to use that client when bSetClient.
IDataService* CloudFor(bool bSetClient) {
    IDataService* pCloud = serviceclients::Service("CloudSvc");
    IMBClient* pClient = serviceclients::ClientOf("TPSerSession");
    if (!pCloud || !pClient) return nullptr;
    if (bSetClient) pCloud->SetOpt("SetCurClient", pClient);
    return pCloud;
}

}  // namespace

void SessionMgrBridge::SetCloudSyncUserID(const QString& userID) {
    if (userID.isEmpty()) return;
    if (IDataService* pCloud = CloudFor(false)) pCloud->SetOpt("UserID", userID.toUtf8().constData());
}

QString SessionMgrBridge::GetCloudLastSyncTime() {
    IDataService* pCloud = serviceclients::Service("CloudSvc");
    if (!pCloud) return QString();
    char szTime[kLastSyncTimeSize] = {};
    pCloud->GetOpt("LastSyncTime", szTime, static_cast<int>(sizeof szTime));
    return QString::fromUtf8(szTime, qstrnlen(szTime, sizeof szTime));
}

void SessionMgrBridge::AddCloudUserGS(const QString& json) {
    const QByteArray gbk = UTF8ToGBK(json);
    if (gbk.isEmpty()) return;
    if (IDataService* pCloud = CloudFor(true)) pCloud->SetOpt("SetDataInfoMB", gbk.constData());
}

void SessionMgrBridge::DelCloudUserGS(const QString& title) {
    if (title.isEmpty()) return;
    const QJsonObject record{{QStringLiteral("Title"), title}, {QStringLiteral("DataType"), QStringLiteral("0")}};
    // The service takes the record on one line, its indentation kept.
    const QByteArray gbk = UTF8ToGBK(QJsonDocument(record).toJson(QJsonDocument::Indented).replace('\n', QByteArray()));
    if (gbk.isEmpty()) return;
    if (IDataService* pCloud = CloudFor(true)) pCloud->SetOpt("AddSyncTask", gbk.constData(), kDeleteTaskKind);
}

void SessionMgrBridge::UpDownAllCloud(bool bUp, int nSyncType, int nFlag) {
    IDataService* pCloud = CloudFor(true);
    if (!pCloud) return;
    if (bUp) {
        pCloud->SetOpt("UpAllData", 1, 1);
    } else if (nSyncType == 0) {
        pCloud->SetOpt("DownAllData", 0, 1, "0,");
    } else if (nSyncType == 1) {
        pCloud->SetOpt("DownAllData", 1, nFlag, "2,3,");
    } else {
        pCloud->SetOpt("DownAllData", 1, nFlag, "");
    }
}

void SessionMgrBridge::MarkWatchListChanged() {
    if (IDataService* pCloud = CloudFor(false)) pCloud->SetOpt("SetPriInfo", "zxg", 1, 0, "zxb.blk");
}

std::optional<QString> SessionMgrBridge::GetFileFromDataService(const QString& fileName) {
    IDataService* pFiles = serviceclients::Service("FileSecurityMagSvc");
    if (!pFiles) return std::nullopt;
    const QByteArray name = fileName.toUtf8();
    QByteArray buffer(kProtectedFileSize, '\0');
    int nLength = pFiles->GetOpt("GetFile", name.constData(), buffer.data(), kProtectedFileSize);
    if (nLength > kProtectedFileSize) {
        buffer = QByteArray(nLength + 1, '\0');
        nLength = pFiles->GetOpt("GetFile", name.constData(), buffer.data(), nLength + 1);
    }
    if (nLength <= 0) return std::nullopt;
    return QString::fromUtf8(buffer.constData(),
                             std::min<qsizetype>(nLength, qstrnlen(buffer.constData(), buffer.size())));
}

// The application core's services that follow the platform-service logins:
// the cloud service's client mode and OID, and the detaching of the cloud,
// watch-list and behaviour services from a client that goes.
//
// Thread-safety: main thread (the services lock themselves).
#pragma once

#include <QByteArray>

namespace kiv::mobile {
class IDataService;
class IMBClient;
}  // namespace kiv::mobile

namespace serviceclients {

// The core's service of that name without a client; null when none.
kiv::mobile::IDataService* Service(const char* pszName);
// The client of the session of that name; null when none.
kiv::mobile::IMBClient* ClientOf(const char* pszSessionName);

// Types 1 and 2 with a "TPSerSession" client: that client, not anonymous,
// automatic sync for 2 only. Any other type: no client, anonymous,
// connection ended. Nothing without the cloud service.
void SetCloudClientMode(int nSyncType);
// The cloud service's "OID", when the text is not empty and the service and
// a "TPSerSession" client exist.
void SetCloudOID(const QByteArray& oid);
// "SetCurClient" none on the cloud, watch-list and behaviour services.
void ResetServiceClients();
// Commits the login of the session of that name (nothing when no client
// has it) -> whether a session was committed.
bool CommitLogin(const char* pszSessionName, const QByteArray& kivID, const QByteArray& userID,
                 const QByteArray& branchID, quint32 nQSID);

}  // namespace serviceclients

// The bridge's class methods of the machine information, read through the
// process-wide probe.
#include "SessionManager/bridge/MachineInfo.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/appcore/ISession.h"

using kiv::machinfo::Probe;

namespace {

QString FromGB18030(const char* pszText) {
    return DecodeGB18030Text(pszText ? QByteArrayView(pszText) : QByteArrayView()).value_or(QString());
}

}  // namespace

QString SessionMgrBridge::GetMachineInfo(const QString& phone, const QString& udid, const QString& token,
                                         const QString& qsbs, const QString& ver, const QString& bulidver, int nFlag) {
    const kiv::machinfo::MachineFacts facts = kiv::machinfo::CollectFacts(Probe(), GetInterNetIp(), nFlag);
    return kiv::machinfo::FormatMachineInfo(facts, MachineInfoArgs{phone, udid, token, qsbs, ver, bulidver, nFlag},
                                            nFlag);
}

QString SessionMgrBridge::GetMachineInfo(const QString& phone, const QString& udid, const QString& token,
                                         const QString& qsbs, const QString& ver, const QString& bulidver) {
    return GetMachineInfo(phone, udid, token, qsbs, ver, bulidver, GetMachFlag2());
}

int SessionMgrBridge::GetMachFlag2() {
    const CAppCore* pCore = SessionMgr::Instance().AppCore();
    return pCore ? pCore->GetMachInfoFlag() : 0;
}

QString SessionMgrBridge::GetEthernetIp(int nType) {
    kiv::mobile::ISession* pSession = SessionMgr::Instance().FindSession(nType);
    if (!pSession) return QString();
    char szAddress[64] = {};
    pSession->GetEthernetIp(szAddress, sizeof szAddress);
    return FromGB18030(szAddress);
}

QString SessionMgrBridge::GetInternetIP(int nType) {
    return FromGB18030(SessionMgr::Instance().GetInternetIP(nType).constData());
}

QString SessionMgrBridge::GetInterNetIp() { return FromGB18030(SessionMgr::Instance().GetInternetIP(0).constData()); }

QString SessionMgrBridge::getip() { return kiv::machinfo::JoinLocalAddresses(Probe().Ipv4Addresses()); }

QString SessionMgrBridge::getSysInfo2(int n) {
    switch (n) {
        case 10: return Probe().HostName();
        case 1: return Probe().SystemType();
        default: return QString();
    }
}

QString SessionMgrBridge::getSysInfo3(int n) { return n == 1 ? Probe().Machine() : QString(); }

int SessionMgrBridge::getSysInfo(int n) { return n == 3 ? static_cast<int>(Probe().ProcessorCount()) : 0; }

QString SessionMgrBridge::getSysInfoByName(const char* pszName) {
    return pszName && qstrcmp(pszName, "machdep.cpu.brand_string") == 0 ? Probe().ProcessorBrand() : QString();
}

QString SessionMgrBridge::GetUserName() { return Probe().UserName(); }
int SessionMgrBridge::GetMemSize() { return Probe().MemSizeGiB(); }
QString SessionMgrBridge::GetHardUUid() { return Probe().HardwareUuid(); }
QString SessionMgrBridge::GetHardSerial() { return Probe().HardwareSerial(); }
QString SessionMgrBridge::GetMacIMEI2() { return Probe().PlatformSystemType(); }
QString SessionMgrBridge::GetHardDiskSerial() { return Probe().DiskSerial(); }
qint64 SessionMgrBridge::GetHDDSize() { return Probe().DiskSizeGiB(); }
QString SessionMgrBridge::macaddress() { return kiv::machinfo::MacAddress(Probe()); }
QString SessionMgrBridge::macaddress1() { return Probe().RouteMacAddress(); }
QString SessionMgrBridge::GetFileSystem() { return Probe().FileSystem(); }
QString SessionMgrBridge::GetCompileDate2() { return kiv::machinfo::CompileDateOf(__DATE__); }

QString SessionMgrBridge::GetCompileTime() { return GetCompileDate2() + u' ' + QLatin1String(__TIME__); }

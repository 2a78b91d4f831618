// The engine's configuration: engine settings, the log, the clusters with
// their hosts, and the TC API settings, read from the engine configuration
// XML (syscfg/taapi.xml, handed over as text) and the host list connect.cfg
// of the home folder.
//
// taapi.xml (element and attribute names compared without regard to case;
// every attribute optional, defaults in CTAEngineSettings):
//
//   <any root>
//     <TAEngine WorkThreads= IoThreads= JobTimeOut= ConnectTimeOut=
//               BalanceTimeout= HeartbeatInterval= DeadTime= MaxBody=
//               CompressMode= CompressMin= CipherMode= SessionCipherType=
//               UidKey=>
//       <Log Path= On= Level= Flush=/>
//       <ClusterGroup>
//         <Cluster ID= Name= Family= CipherMode=>
//           <Host ID= Name= Address= Port= Weight= YYS= KeyMD5=/>
//     <TCAPI Enable= HomePath= WorkPath= Uorg= UID= LocalCfg= LocaleCodePage=/>
//
// connect.cfg: INI text; each section is a cluster id, each key "Host<n>"
// a host "id,address,port[,weight[,name]]". Its hosts join the cluster of
// that id (created when taapi.xml has none), replacing a host of the same id.
//
// Values are copied out of the documents; a CTAConfig is a plain value, read
// under the engine's lock and replaced whole by a new configuration.
#pragma once

#include <string>
#include <vector>

#include "vezeveza/gnu2win.h"

struct CTAHostConfig {
    int m_nID = 0;
    std::string m_strName;
    std::string m_strAddress;
    WORD m_wPort = 0;
    int m_nWeight = 100;      // 0 takes the host out of balancing
    int m_nYYS = 0;           // carrier; 0 any
    std::string m_strKeyMD5;  // lower-case hex of the pinned server key, or empty
};

struct CTAClusterConfig {
    int m_nID = 0;
    std::string m_strName;
    int m_nFamily = 0;       // 0: the client class's family
    int m_nCipherMode = -1;  // -1: the engine's
    std::vector<CTAHostConfig> m_hosts;

    const CTAHostConfig* FindHost(int nHostID) const;
};

struct CTALogConfig {
    std::string m_strPath;
    BOOL m_bOn = FALSE;
    int m_nLevel = 0;
    BOOL m_bFlush = FALSE;
};

struct CTATcApiConfig {
    BOOL m_bEnable = TRUE;
    std::string m_strHomePath;
    std::string m_strWorkPath;
    std::string m_strUorg;
    std::string m_strUID;
    std::string m_strLocalCfg;
    int m_nLocaleCodePage = 936;
};

struct CTAEngineSettings {
    int m_nWorkThreads = 1;
    int m_nIoThreads = 2;
    int m_nJobTimeOutMs = 30000;
    int m_nConnectTimeOutMs = 5000;
    int m_nBalanceTimeOutMs = 5000;
    int m_nHeartbeatMs = 10000;  // idle time before a heartbeat goes out
    int m_nDeadTimeMs = 30000;   // silence after which a link is given up
    DWORD m_dwMaxBody = 8u << 20;
    int m_nCompressMode = 1;
    DWORD m_dwCompressMin = 1024;
    int m_nCipherMode = 0;
    int m_nSessionCipherType = 10;
    std::string m_strUidKey = "TAAPI-SYSTEM-UID";
};

class CTAConfig {
public:
    CTAEngineSettings m_engine;
    CTALogConfig m_log;
    CTATcApiConfig m_tcapi;
    std::vector<CTAClusterConfig> m_clusters;

    // Reads the XML text (nLength bytes; an empty text gives the defaults).
    // False, with a text in *pError, when it does not parse; the object is
    // then left as it was.
    BOOL LoadXml(const char* pText, int nLength, const char* pszHomePath, std::string* pError);
    // Merges the hosts of a connect.cfg file; a missing file changes nothing.
    void MergeConnectCfg(const char* pszPath);

    const CTAClusterConfig* FindCluster(int nClusterID) const;
};

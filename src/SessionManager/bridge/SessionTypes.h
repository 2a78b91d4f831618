// The session types of the bridge: a signed 32-bit number names each
// session the user interface opens. 0 quotes, 2 TQ, 3 and 4 the 5X trading
// sessions, 5 trade-platform trading, 6 and 7 the two platform services,
// 8 CTP, 9 ZX; 1000+n, 2000+n, 3000+n, 4000+n and 5000+n the multi-session
// families (n from 0). Negative numbers, 1 and 10 to 999 are not types.
//
// Thread-safety: pure functions, except MakeBuildName, which reads the
// broker settings file.
#pragma once

#include <optional>

#include <QByteArray>

// The fixed settings of one session type.
struct SessionTypeInfo {
    QByteArray sessionName;         // the name the core's client takes
    const char* pszDefaultCluster;  // the connect calls' cluster; null: none
    const char* pszHandlerName;     // the bridge's notify handler
    const char* pszOpenJobName;     // "CTAJob_OpenEx" or "CTAJob_Open"
    const char* pszClassName;       // the engine client's class; null: the default
    bool bQuoteSession;             // 0 and 9: quote time-outs, tag "HQ"
    bool bSecondPlatformService;    // 7 and 3000+n: job cache, lazy link
    bool bTradingCache;             // 5 and 1000+n: a cached-field store
};

// The settings of a type; none for a number that is not a type.
std::optional<SessionTypeInfo> DescribeSessionType(int nType);

// The build name sent in the session's identity: "iMac" and the broker
// settings file's Public/BuildName_IOS (else Public/BuildName), cut to 24
// characters, with "#L2" after it for cluster 400.
QByteArray MakeBuildName(const QByteArray& clusterID);

// The longest cluster id a session takes.
inline constexpr int kMaxClusterIDLength = 15;

#include "SessionManager/bridge/SessionTypes.h"

#include <cstdlib>

#include "SessionManager/bridge/text/KivQsCfg.h"

namespace {

constexpr int kMaxBuildNameSetting = 24;

// One fixed type or one family of 1,000 numbers.
struct TypeRow {
    int nFirst;
    int nLast;
    const char* pszName;  // a family's: "%d" of n
    const char* pszDefaultCluster;
    const char* pszHandler;
    bool bOpen;  // "CTAJob_Open" rather than "CTAJob_OpenEx"
    const char* pszClassName;
};

constexpr TypeRow kTypes[] = {
    {0, 0, "HQSession", "100", "OnHQNotify", false, nullptr},
    {2, 2, "TQSession", "101", "OnTQNotify", false, nullptr},
    {3, 3, "JY5xHSession", "102", "OnJY5xHNotify", true, "CT_5X"},
    {4, 4, "XY5xHSession", "103", "OnXY5xHNotify", true, "CT_5X"},
    {5, 5, "TPJYSession", "202", "OnTPJYNotify", false, nullptr},
    {6, 6, "TPSerSession", nullptr, "OnTPSerNotify", false, nullptr},
    {7, 7, "TPSer2Session", nullptr, "OnTPSer2Notify", false, nullptr},
    {8, 8, "CTPSession", "203", "OnCTPNotify", true, "CT_CTP"},
    {9, 9, "ZXSession", "500", "OnZXNotify", false, nullptr},
    {1000, 1999, "TPMultiJYSession%1", nullptr, "OnTPMultiJYNotify", false, nullptr},
    {2000, 2999, "TCMultiJYSession%1", nullptr, "OnTCMultiJYNotify", true, "CT_5X"},
    {3000, 3999, "TPSer2MultiSession%1", nullptr, "OnTPSer2MultiNotify", false, nullptr},
    {4000, 4999, "TPSerMultiSession%1", nullptr, "OnTPSerMultiNotify", false, nullptr},
    {5000, 0x7FFFFFFF, "KivMultiSession%1", nullptr, "OnKivMultiSessionNotify", false, nullptr},
};

}  // namespace

std::optional<SessionTypeInfo> DescribeSessionType(int nType) {
    for (const TypeRow& row : kTypes) {
        if (nType < row.nFirst || nType > row.nLast) continue;
        QByteArray name(row.pszName);
        if (row.nFirst != row.nLast) name.replace("%1", QByteArray::number(nType - row.nFirst));
        return SessionTypeInfo{name,
                               row.pszDefaultCluster,
                               row.pszHandler,
                               row.bOpen ? "CTAJob_Open" : "CTAJob_OpenEx",
                               row.pszClassName,
                               nType == 0 || nType == 9,
                               nType == 7 || (nType >= 3000 && nType <= 3999),
                               nType == 5 || (nType >= 1000 && nType <= 1999)};
    }
    return std::nullopt;
}

QByteArray MakeBuildName(const QByteArray& clusterID) {
    const KivQsCfg& cfg = KivQsCfg::sharedInstance();
    QString setting = cfg.GetValue("Public", "BuildName_IOS", QString(), TextEncoding::UTF8);
    if (setting.isEmpty()) setting = cfg.GetValue("Public", "BuildName", QString(), TextEncoding::UTF8);
    // The identity field holds 31 bytes: whole characters of at most 24
    // bytes, then "#L2".
    while (setting.toUtf8().size() > kMaxBuildNameSetting) setting.chop(1);
    QByteArray buildName = "iMac" + setting.toUtf8();
    if (std::atoi(clusterID.constData()) == 400) buildName += "#L2";
    return buildName;
}

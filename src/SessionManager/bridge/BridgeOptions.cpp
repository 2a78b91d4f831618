// The small features reached by "MSGTYPE" through SetOption and GetOption.
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/text/BreedType.h"
#include "SessionManager/bridge/text/KivQsCfg.h"
#include "SessionManager/bridge/text/KivUtilCipher.h"

namespace {

QString MsgType(const QVariantMap& option) { return option.value(QStringLiteral("MSGTYPE")).toString(); }

std::int16_t Setcode(const QVariantMap& option) {
    return static_cast<std::int16_t>(option.value(QStringLiteral("PARAM0")).toInt());
}

// The code of the phone-number token: a setting, so that it follows the
// server that reads the tokens.
QString PhoneTokenCode() {
    return KivQsCfg::sharedInstance().GetValue(QStringLiteral("Frame"), QStringLiteral("PhoneTokenCode"),
                                               QString::fromLatin1(KIV_PHONE_TOKEN_CODE), TextEncoding::UTF8);
}

std::optional<QVariantMap> TextAnswer(const char* pszKey, const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return QVariantMap{{QString::fromLatin1(pszKey), text}};
}

}  // namespace

void SessionMgrBridge::SetOption(const QVariantMap& option) {
    const QString type = MsgType(option);
    if (type == QLatin1String("SETFORCETARGETL1")) SetForceTargetL1(true);
    else if (type == QLatin1String("UNSETFORCETARGETL1")) SetForceTargetL1(false);
    else if (type == QLatin1String("CLEARCACHE")) ClearCache();
    else if (type == QLatin1String("ZXGAUTOSYNC_CHANGE")) MarkWatchListChanged();
}

std::optional<QVariantMap> SessionMgrBridge::GetOption(const QVariantMap& option) {
    const QString type = MsgType(option);
    if (type == QLatin1String("GETSCJC")) return TextAnswer("SCJC", QString::fromUtf8(GetSCJC(Setcode(option))));
    if (type == QLatin1String("GETBIGSCTYPE"))
        return QVariantMap{{QStringLiteral("TYPE"), GetBigSCType(Setcode(option))}};
    if (type == QLatin1String("GETBREEDTYPESTR")) {
        const QByteArray code = option.value(QStringLiteral("PARAM1")).toString().toUtf8();
        const char* pszType = GetBreedTypeStr(Setcode(option), code.constData());
        return TextAnswer("TYPE", QString::fromUtf8(pszType ? pszType : ""));
    }
    if (type == QLatin1String("GETTOKENBYPHONE")) {
        // An identifier, never a proof of the number: anyone holding the
        // program can make it for any phone number.
        const QString phone = option.value(QStringLiteral("PARAM0")).toString();
        const QString text = QStringLiteral("%1_%2_%3_").arg(phone, QString(), PhoneTokenCode());
        return TextAnswer("TOKEN", KivUtil::BlowfishCrypto(text).value_or(QString()));
    }
    if (type == QLatin1String("ISSUPPORTTCAPI"))
        return QVariantMap{{QStringLiteral("ISSUPPORTTCAPI"), QStringLiteral("1")}};
    if (type == QLatin1String("GETLASTSUBSCRIBESTOCK")) {
        if (!m_lastSubscribeStockCode) return std::nullopt;
        return QVariantMap{{QStringLiteral("ZQCODE"), *m_lastSubscribeStockCode},
                           {QStringLiteral("ZQSETCODE"), m_lastSubscribeStockSetcode}};
    }
    if (type == QLatin1String("GETALLCLUSTERID")) {
        const std::optional<QVariantList> ids = GetAllClusterID();
        if (!ids || ids->isEmpty()) return std::nullopt;
        return QVariantMap{{QStringLiteral("CLUSTERID"), *ids}};
    }
    return std::nullopt;
}

void SessionMgrBridge::SetLastSubscribeStock(const QString& code, int nSetcode) {
    m_lastSubscribeStockCode = code;
    m_lastSubscribeStockSetcode = nSetcode;
}

#include "SessionManager/bridge/text/CipherKeys.h"

#include "SessionManager/bridge/text/KivQsCfg.h"

namespace {

QByteArray KeySetting(const char* pszKey, const char* pszBuildDefault) {
    const std::optional<QString> value =
        KivQsCfg::sharedInstance().GetValue(QStringLiteral("Frame"), QString::fromLatin1(pszKey), TextEncoding::UTF8);
    return value ? value->toUtf8() : QByteArray(pszBuildDefault);
}

}  // namespace

QByteArray PasswordCipherKey() { return KeySetting("PwdCipherKey", KIV_PWD_CIPHER_KEY); }

QByteArray SuffixCipherKey() { return KeySetting("EndCipherKey", KIV_END_CIPHER_KEY); }

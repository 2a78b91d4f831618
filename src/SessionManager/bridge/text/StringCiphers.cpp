#include "SessionManager/bridge/text/StringCiphers.h"

#include <cstring>
#include <vector>

#include "SessionManager/XLog.h"
#include "SessionManager/bridge/text/CipherKeys.h"
#include "SessionManager/bridge/text/StringUtil.h"
#include "security/blowfish.h"
#include "security/des.h"
#include "security/desecb.h"
#include "security/wipe.h"
#include "vezeveza/check.h"
#include "vezeveza/encoding.h"

namespace {

constexpr int kDesBlock = 8;
constexpr int kPasswordUnit = 24;  // the DES family's mode 3
constexpr int kSuffixTextSize = 1024;

QByteArray DesEncryptHex(const char* pszText, const char* pszKey) {
    const int nLength = static_cast<int>(std::strlen(pszText));
    std::vector<unsigned char> cipher((nLength + kPasswordUnit - 1) / kPasswordUnit * kPasswordUnit);
    int nOut = static_cast<int>(cipher.size());
    if (DesEncrypt(pszKey, 0, pszText, nLength, cipher.data(), &nOut) != 0) return {};
    return QByteArray(reinterpret_cast<const char*>(cipher.data()), nOut).toHex();
}

QByteArray DesDecryptHex(const char* pszHex, const char* pszKey) {
    const int nDigits = static_cast<int>(std::strlen(pszHex));
    if (nDigits % (2 * kDesBlock) != 0) return {};
    std::vector<char> cipher(nDigits / 2);
    for (int i = 0; i < nDigits / 2; ++i) {
        const char pair[3] = {pszHex[2 * i], pszHex[2 * i + 1], '\0'};
        cipher[i] = static_cast<char>(HexTextToInt(pair));
    }
    std::vector<char> plain(nDigits + 1, '\0');
    if (DesDecrypt(pszKey, 0, cipher.data(), static_cast<int>(cipher.size()), plain.data(), nDigits) != 0) return {};
    return QByteArray(plain.data());
}

int RefusePassword(char* pszBuffer, int nBufLen, const char* pszReason) {
    if (pszBuffer && nBufLen > 0) security::Wipe(pszBuffer, nBufLen);
    FWLOG(XLOG_WARN, "PasswordCrypt: %s", pszReason);
    return 0;
}

}  // namespace

QByteArray DesHexCrypt(const char* pszText, const char* pszKey, bool bEncrypt) {
    if (!pszText || !pszKey || !*pszText) return {};
    return bEncrypt ? DesEncryptHex(pszText, pszKey) : DesDecryptHex(pszText, pszKey);
}

int PasswordCrypt(char* pszBuffer, int nBufLen) {
    if (!pszBuffer || nBufLen <= 0) return RefusePassword(pszBuffer, nBufLen, "no buffer");
    const int nLength = static_cast<int>(strnlen(pszBuffer, nBufLen));
    const int nPadded = (nLength + kPasswordUnit - 1) / kPasswordUnit * kPasswordUnit;
    if (nPadded >= nBufLen) return RefusePassword(pszBuffer, nBufLen, "text too long for its buffer");
    if (4 * ((nPadded + 2) / 3) + 1 > nBufLen)
        return RefusePassword(pszBuffer, nBufLen, "encoded text would not fit its buffer");

    std::memset(pszBuffer + nLength, 0, nPadded - nLength);
    DESContext ctx;
    const QByteArray key = PasswordCipherKey();
    DESInit(&ctx, key.constData(), 3);
    DESEncryptBuffer(&ctx, pszBuffer, static_cast<std::uint32_t>(nPadded));
    security::Wipe(&ctx, sizeof ctx);

    std::vector<char> encoded(nBufLen, '\0');
    clibBase64Encode(pszBuffer, nPadded, encoded.data(), nBufLen);
    security::Wipe(pszBuffer, nBufLen);
    std::memcpy(pszBuffer, encoded.data(), std::strlen(encoded.data()));
    return 1;
}

void BlowfishEndCrypt(const char* pszText, bool bHex, char* pszOut, int nOutSize) {
    if (!pszOut || nOutSize <= 0) return;
    BlowfishContext ctx;
    const QByteArray key = SuffixCipherKey();
    BlowfishInit(&ctx, key.constData(), static_cast<int>(key.size()));

    char szPlain[kSuffixTextSize + kDesBlock] = {};
    clibSnprintf(szPlain, kSuffixTextSize, "%s_end", pszText ? pszText : "");
    const int nLength = static_cast<int>(std::strlen(szPlain));
    const int nPadded = nLength / kDesBlock * kDesBlock + kDesBlock;
    BlowfishEncryptBuffer(&ctx, szPlain, static_cast<std::uint32_t>(nPadded));
    security::Wipe(&ctx, sizeof ctx);

    std::vector<char> text(2 * nPadded + 1, '\0');
    if (bHex) clibBinToHex(szPlain, nPadded, text.data(), static_cast<int>(text.size()));
    else clibBase64Encode(szPlain, nPadded, text.data(), static_cast<int>(text.size()));
    clibSnprintf(pszOut, nOutSize, "%s", text.data());
}

#include "SessionManager/bridge/text/StringUtil.h"

#include <cstring>

#include "SessionManager/TextHelpers.h"

QByteArray StringReplaceAll(QByteArray& text, const QByteArray& search, const QByteArray& replacement) {
    if (search.isEmpty() || replacement.contains(search)) {
        if (!search.isEmpty()) text.replace(search, replacement);
        return text;
    }
    for (qsizetype nAt = text.indexOf(search); nAt >= 0; nAt = text.indexOf(search))
        text.replace(nAt, search.size(), replacement);
    return text;
}

QList<QByteArray> SplitString(QByteArray& text, const QByteArray& separator) {
    if (separator.isEmpty()) return {text};
    text.append(separator);
    QList<QByteArray> pieces;
    qsizetype nFrom = 0;
    for (qsizetype nAt = text.indexOf(separator); nAt >= 0; nAt = text.indexOf(separator, nFrom)) {
        pieces.append(text.mid(nFrom, nAt - nFrom));
        nFrom = nAt + separator.size();
    }
    return pieces;
}

int HexTextToInt(const char* pszText) {
    if (!pszText) return 0;
    std::uint32_t nValue = 0;
    for (const char* p = pszText; *p; ++p) {
        const char c = *p;
        std::uint32_t nDigit;
        if (c >= '0' && c <= '9') nDigit = c - '0';
        else if (c >= 'a' && c <= 'f') nDigit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') nDigit = c - 'A' + 10;
        else return -1;
        nValue = nValue * 16 + nDigit;
    }
    return static_cast<int>(nValue);
}

void BytesToHexUnits(const BYTE* pbData, quint16* pOut, int nCount) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; pbData && pOut && i < nCount; ++i) {
        const auto nHigh = static_cast<quint16>(kDigits[pbData[i] >> 4]);
        const auto nLow = static_cast<quint16>(kDigits[pbData[i] & 0x0F]);
        pOut[i] = static_cast<quint16>(nHigh | (nLow << 8));
    }
}

bool kivUtil_getBytes_safe(const QByteArray& data, void* pDest, qsizetype nLocation, qsizetype nLength) {
    if (!pDest || nLocation < 0 || nLength < 0) return false;
    if (nLocation > data.size() || nLength > data.size() - nLocation) return false;
    if (nLength > 0) std::memcpy(pDest, data.constData() + nLocation, nLength);
    return true;
}

QByteArray UnzipBase64ToString(const char* pszText) {
    const TClibStr strText = UnzipBase64Text(pszText);
    return QByteArray(strText.Str());
}

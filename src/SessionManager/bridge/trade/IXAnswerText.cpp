#include "SessionManager/bridge/trade/IXAnswerText.h"

#include <cstring>
#include <vector>

#include "SessionManager/bridge/text/GbkText.h"
#include "feature/ixcommon.h"
#include "feature/ixwrapper.h"

namespace {

constexpr int kMessageBuffer = 4096;

QString Decoded(const char* pszText) { return DecodeGB18030Text(QByteArrayView(pszText)).value_or(QString()); }

QString OneLine(QString value) {
    value.replace(QLatin1String("\r\n"), QLatin1String("\\r\\n"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\r\\n"));
    value.remove(QLatin1Char('|'));
    return value;
}

}  // namespace

QString GetIXString(CIXCommon* pDataSet) {
    if (!pDataSet) return QString();
    const int nReturn = pDataSet->GetReturnNo();
    const int nTotal = pDataSet->GetTotalReturn();
    const int nFields = pDataSet->GetFieldNum();
    // The message, bounded by its buffer; one that fills it is taken as cut.
    // One byte more than the limit shows a message that reaches it.
    std::vector<char> message(kMessageBuffer + 2, '\0');
    pDataSet->GetErrmsg(message.data(), static_cast<WORD>(kMessageBuffer + 1));
    const std::size_t nMessage = std::strlen(message.data());
    const QString text = nMessage == 0 || nMessage >= kMessageBuffer ? QString() : Decoded(message.data());

    QString out = QStringLiteral("%1|%2|%3\r\n").arg(QString::number(nReturn), QString::number(nTotal), text);
    QString fields;
    for (int n = 0; n < nFields; ++n) {
        const IXFIELDINFO* pInfo = pDataSet->GetFieldInfoAt(n);
        if (!pInfo) continue;
        char szName[sizeof pInfo->szName + 1] = {};
        std::memcpy(szName, pInfo->szName, sizeof pInfo->szName);
        fields += QStringLiteral("F%1|%2|%3|")
                      .arg(QString::number(pInfo->wFieldID), Decoded(szName), QString::number(pInfo->byHidden));
    }
    if (fields.isEmpty()) return out;

    IXCommon wrapper(pDataSet);
    wrapper.MoveToFirst();
    QString records;
    do {
        for (int n = 0; n < nFields; ++n) {
            const std::optional<std::string> value = wrapper.GetItemValue3_st(n, false, kIXEncodingGB18030);
            records += value ? OneLine(QString::fromStdString(*value)) : QStringLiteral("(null)");
            records += QLatin1Char('|');
        }
        records += QLatin1String("\r\n");
    } while (wrapper.MoveNext());
    return out + fields + QLatin1String("\r\n") + records;
}

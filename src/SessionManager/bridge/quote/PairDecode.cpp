#include "SessionManager/bridge/quote/PairDecode.h"

#include <QStringDecoder>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/QuotePattern.h"
#include "SessionManager/bridge/quote/ValueReaders.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "ui/platform/Timer.h"

std::optional<PairDecoded> ShortHead(QByteArrayView bytes, qsizetype nHead) {
    if (bytes.size() >= nHead) return std::nullopt;
    PairDecoded decoded;
    decoded.bNoHead = true;
    decoded.bCut = !bytes.isEmpty();
    return decoded;
}

void DecodeInto(QVariantMap& answer, const PairParser& parser, const QVariant& emptyForm) {
    const QByteArray bytes = KeyDataBytes(answer);
    PairDecoded decoded;
    if (bytes.isEmpty()) decoded.bNoHead = true;
    else decoded = parser(bytes);
    if (!decoded.bNoHead) answer[kKeyData] = std::move(decoded.value);
    else if (emptyForm.isValid()) answer[kKeyData] = emptyForm;
    else if (!bytes.isEmpty()) answer.remove(kKeyData);
    if (decoded.bCut) MarkUnpackFailed(answer);
}

void DecodeAndCall(QVariantMap answer, const QVariant& option, const PairParser& parser, const QVariant& emptyForm) {
    Q_ASSERT(kiv::platform::isMainThread());
    DecodeInto(answer, parser, emptyForm);
    CallCaller(answer, option);
}

qint64 SendQuotePair(SessionMgrBridge& bridge, quint32 nFunc, quint64 nTarget, quint64 nUseBridge,
                     const std::optional<QByteArray>& body, int nType,
                     std::function<void(QVariantMap, const QVariant&)> parser, const SessionCallParam& callBack) {
    if (!body) return 0;
    return bridge.CallRedirectJob(nFunc, static_cast<quint32>(nTarget), static_cast<quint32>(nUseBridge), *body, nType,
                                  InternalRecord(&bridge, std::move(parser), callBack));
}

std::optional<QString> DecodeUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

std::optional<QString> GbField(const LEReader& r, qsizetype nAt, qsizetype nWidth) {
    if (!r.Has(nAt, nWidth)) return std::nullopt;
    return DecodeGB18030(r.Text(nAt, nWidth));
}

std::optional<QString> Utf8Field(const LEReader& r, qsizetype nAt, qsizetype nWidth) {
    if (!r.Has(nAt, nWidth)) return std::nullopt;
    return DecodeUtf8(r.Text(nAt, nWidth));
}

void PutText(QVariantMap& dict, const QString& key, const std::optional<QString>& text) {
    if (text && !text->isEmpty()) dict.insert(key, *text);
}

void PutDecoded(QVariantMap& dict, const QString& key, const std::optional<QString>& text) {
    if (text) dict.insert(key, *text);
}

QByteArray CodeBytes(const QVariantMap& request, const QString& key) { return stringValue(request, key).toUtf8(); }

// What the quote request pairs share beyond the request pattern: the result
// of a pure parser, how the bridge method stores it in the answer
// dictionary, how a request method sends its body, and the typed values
// and texts of the answers.
//
// A parser answers the decoded value and two marks: bNoHead when the bytes
// end before the fixed head (the answer then counts as one without bytes),
// bCut when the head or an entry it announces does not lie wholly inside
// the bytes. Only whole entries are ever decoded.
//
// Thread-safety: reentrant; DecodeInto and SendQuotePair on the main thread.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"
#include "SessionManager/bridge/quote/ByteIO.h"

class SessionMgrBridge;

struct PairDecoded {
    QVariant value;
    bool bCut = false;
    bool bNoHead = false;
};

// The decoded form of an answer shorter than its head of nHead bytes; none
// when the head is there.
std::optional<PairDecoded> ShortHead(QByteArrayView bytes, qsizetype nHead);

using PairParser = std::function<PairDecoded(QByteArrayView)>;

// Replaces the bytes under "KEY_DATA" by the parser's value. Without bytes
// (or with a head too short) "KEY_DATA" becomes emptyForm when it is valid
// (the pairs whose value is always there) and is removed otherwise. A cut
// answer is marked (MarkUnpackFailed).
void DecodeInto(QVariantMap& answer, const PairParser& parser, const QVariant& emptyForm = QVariant());

// DecodeInto, then calls the caller's record (option) once.
void DecodeAndCall(QVariantMap answer, const QVariant& option, const PairParser& parser,
                   const QVariant& emptyForm = QVariant());

// A parser member of the bridge as an internal record's selector.
#define KIV_PAIR_PARSER(member) [this](QVariantMap a, const QVariant& o) { member(std::move(a), o); }

// Sends a body as a redirect of function nFunc with the internal record of
// the parser; 0 and nothing sent when there is no body.
qint64 SendQuotePair(SessionMgrBridge& bridge, quint32 nFunc, quint64 nTarget, quint64 nUseBridge,
                     const std::optional<QByteArray>& body, int nType,
                     std::function<void(QVariantMap, const QVariant&)> parser, const SessionCallParam& callBack);

// Values of the answers' widths.
inline QVariant ShortValue(qint16 n) { return QVariant::fromValue<short>(n); }
inline QVariant CharValue(qint8 n) { return QVariant::fromValue<signed char>(n); }

// Texts read from a zero-filled copy of their field: they end at the first
// zero byte or at the field's end; none when the field lies outside the
// bytes or does not decode.
std::optional<QString> GbField(const LEReader& r, qsizetype nAt, qsizetype nWidth);
std::optional<QString> Utf8Field(const LEReader& r, qsizetype nAt, qsizetype nWidth);
// Strict UTF-8: none for an invalid or cut sequence.
std::optional<QString> DecodeUtf8(QByteArrayView bytes);

// Stores the text under the key when it decoded to something.
void PutText(QVariantMap& dict, const QString& key, const std::optional<QString>& text);
// Stores the text under the key when it decoded, also when empty.
void PutDecoded(QVariantMap& dict, const QString& key, const std::optional<QString>& text);

// The UTF-8 bytes of a request's code text.
QByteArray CodeBytes(const QVariantMap& request, const QString& key);

// The list of nCount entries of nSize bytes from nAt: each entry decoded
// only when it lies wholly inside the bytes; the first that does not ends
// the list and sets *pbCut. A count of 0 or below gives an empty list.
template <typename Decode>
QVariantList DecodeEntries(const LEReader& r, qsizetype nAt, int nCount, qsizetype nSize, bool* pbCut, Decode decode) {
    QVariantList list;
    if (nCount > 0 && nSize > 0 && nAt < r.Size()) list.reserve(std::min<qsizetype>(nCount, (r.Size() - nAt) / nSize));
    for (int i = 0; i < nCount; ++i, nAt += nSize) {
        if (!r.Has(nAt, nSize)) {
            *pbCut = true;
            break;
        }
        list.append(decode(nAt));
    }
    return list;
}

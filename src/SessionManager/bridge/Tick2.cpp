#include "SessionManager/bridge/Tick2.h"

#include <algorithm>
#include <cstring>

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>

#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/StringUtil.h"

namespace {

constexpr int kCodeSize = 22;

template <class T>
void Put(QByteArray& body, int nOffset, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        body[nOffset + static_cast<int>(i)] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

// A little-endian value at an offset; 0 unless it lies wholly inside.
template <class T>
T Read(const QByteArray& data, qsizetype nOffset) {
    unsigned char bytes[sizeof(T)] = {};
    if (!kivUtil_getBytes_safe(data, bytes, nOffset, sizeof(T))) return 0;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return static_cast<T>(value);
}

}  // namespace

std::optional<Tick2Request> MakeTick2Request(const QString& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject()) return std::nullopt;
    const QVariantMap fields = document.object().toVariantMap();
    const int nReverse = fields.value("bReverse").toInt();
    int nStart = fields.value("startxh").toInt();
    if (nReverse == 1 && nStart == 0) nStart = -1;

    QByteArray body(kTick2RequestSize, '\0');
    Put<quint16>(body, 0, kTick2FuncID);
    Put<qint16>(body, 2, static_cast<qint16>(fields.value("setcode").toInt()));
    const QByteArray code = fields.value("code").toString().toUtf8().left(kCodeSize);
    std::memcpy(body.data() + 4, code.constData(), code.size());
    Put<qint8>(body, 26, static_cast<qint8>(nReverse));
    Put<qint32>(body, 27, nStart);
    Put<qint16>(body, 31, static_cast<qint16>(fields.value("wantNum").toInt()));
    return Tick2Request{body, fields.value("target").toInt()};
}

QVariantMap ParseTick2Answer(const QByteArray& answer) {
    QVariantMap fields;
    fields["setcode"] = static_cast<int>(Read<qint16>(answer, 0));
    char code[kCodeSize + 1] = {};
    kivUtil_getBytes_safe(answer, code, 2, kCodeSize);
    fields["code"] = DecodeGB18030Text(code).value_or(QString());
    fields["maxTic2Seq"] = Read<qint32>(answer, 24);

    const qsizetype nPresent = std::max<qsizetype>(0, (answer.size() - kTick2HeaderSize) / kTick2ItemSize);
    const qsizetype nCount = std::clamp<qsizetype>(Read<qint16>(answer, 33), 0, nPresent);
    fields["listItemArray_Count"] = static_cast<int>(nCount);
    fields["listHead"] = QVariantList{"Second", "Now", "NowVol", "Rest", "RestVol", "InOutFlag"};
    QVariantList items;
    for (qsizetype i = 0; i < nCount; ++i) {
        const qsizetype nItem = kTick2HeaderSize + i * kTick2ItemSize;
        items.append(QVariant(QVariantList{Read<qint32>(answer, nItem), Read<qint32>(answer, nItem + 4),
                                           Read<qint32>(answer, nItem + 8), 0, 0,
                                           static_cast<int>(Read<qint8>(answer, nItem + 13))}));
    }
    fields["listItemArray"] = items;
    return fields;
}

QString Tick2AnswerText(const std::optional<QByteArray>& answer) {
    const QVariantMap fields = answer ? ParseTick2Answer(*answer) : QVariantMap();
    QString text =
        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(fields)).toJson(QJsonDocument::Indented));
    text.remove(u'\n');
    return text;
}

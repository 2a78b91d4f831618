#include "ui/common/KivJsonDataRecv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include "ui/platform/NumberText.h"

namespace {

constexpr qsizetype kHeadSize = 5;
constexpr qsizetype kFirstRow = 3;

// The integer of a number or a numeric text.
std::int64_t IntegerValue(const QJsonValue& value) {
    if (value.isDouble()) return value.toInteger(static_cast<qint64>(value.toDouble()));
    return TextInt64Value(value.toString());
}

// A text of the head; numbers give their decimal text.
QString TextValue(const QJsonValue& value) {
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
}

KivJsonHeadInfo HeadFrom(const QJsonArray& head) {
    KivJsonHeadInfo info;
    if (head.size() < kHeadSize) return info;
    info.errorCode = static_cast<std::int32_t>(IntegerValue(head[0]));
    info.errorInfo = TextValue(head[1]);
    info.Num = IntegerValue(head[2]);
    info.cookies = TextValue(head[3]);
    info.pos = static_cast<std::int32_t>(IntegerValue(head[4]));
    return info;
}

// Names are texts; a name of another kind keeps its place and matches
// nothing.
QStringList NamesFrom(const QJsonArray& names) {
    QStringList list;
    list.reserve(names.size());
    for (const QJsonValue& name : names) list.append(name.isString() ? name.toString() : QString());
    return list;
}

bool IsList(const QVariant& value) {
    const int nType = value.metaType().id();
    return nType == QMetaType::QVariantList || nType == QMetaType::QStringList;
}

}  // namespace

std::unique_ptr<KivJsonDataRecv> KivJsonDataRecv::unpackJsonDataRecv(const QString& text) {
    return unpack(text, Form::Plain);
}

std::unique_ptr<KivJsonDataRecv> KivJsonDataRecv::unpackJsonDataRecvArray(const QString& text) {
    return unpack(text, Form::Rows);
}

std::unique_ptr<KivJsonDataRecv> KivJsonDataRecv::unpack(const QString& text, Form form) {
    if (text.isNull()) return nullptr;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray()) return nullptr;
    const QJsonArray answer = document.array();
    if (answer.isEmpty() || !answer[0].isArray()) return nullptr;
    for (qsizetype i = 1; i < std::min(answer.size(), kFirstRow); ++i) {
        if (!answer[i].isArray()) return nullptr;
    }
    auto record = std::make_unique<KivJsonDataRecv>();
    record->headInfo = HeadFrom(answer[0].toArray());
    if (answer.size() > 1) record->fieldNames = NamesFrom(answer[1].toArray());
    if (answer.size() > 2) record->fieldInfos = answer[2].toArray().toVariantList();
    if (answer.size() <= kFirstRow) return record;
    if (form == Form::Plain) {
        if (!answer[kFirstRow].isArray()) return nullptr;
        record->data = answer[kFirstRow].toArray().toVariantList();
    } else if (answer.size() == kFirstRow + 1 && answer[kFirstRow].isArray() && answer[kFirstRow].toArray().isEmpty()) {
        record->data.clear();
    } else {
        for (qsizetype i = kFirstRow; i < answer.size(); ++i) record->data.append(answer[i].toVariant());
    }
    return record;
}

QVariant KivJsonDataRecv::getValue(qint64 nRow, const QString& fieldName) const {
    const qsizetype nColumn = fieldName.isEmpty() ? -1 : fieldNames.indexOf(fieldName);
    if (nRow < 0 || nRow >= data.size() || nColumn < 0) return QVariant();
    const QVariant& row = data[nRow];
    if (!IsList(row)) return QVariant();
    const QVariantList cells = row.toList();
    return nColumn < cells.size() ? cells[nColumn] : QVariant();
}

void KivJsonDataRecv::AddColumn(const QString& name) {
    if (!name.isEmpty()) fieldNames.append(name);
}

void KivJsonDataRecv::AddRowData(const QVariant& row) {
    const int nType = row.metaType().id();
    if (IsList(row) || nType == QMetaType::QVariantMap || nType == QMetaType::QVariantHash) {
        data.append(row);
    } else if (nType == QMetaType::QString && data.isEmpty()) {
        data.append(row);
    }
}

QString KivJsonDataRecv::toString() const {
    const QJsonArray head{headInfo.errorCode, headInfo.errorInfo, static_cast<qint64>(data.size()), headInfo.cookies,
                          headInfo.pos};
    QJsonArray answer{head, QJsonArray::fromStringList(fieldNames), QJsonArray::fromVariantList(fieldInfos)};
    if (!data.isEmpty() && IsList(data.first()) && !(data.size() == 1 && fieldNames.size() == 1)) {
        for (const QVariant& row : data) answer.append(QJsonValue::fromVariant(row));
    } else {
        answer.append(QJsonArray::fromVariantList(data));
    }
    QByteArray json = QJsonDocument(answer).toJson(QJsonDocument::Indented);
    json.replace('\n', QByteArray());
    return QString::fromUtf8(json);
}

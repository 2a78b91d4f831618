#include "web/bridge/WebPageJson.h"

#include <cmath>

#include <QJsonDocument>
#include <QLocale>

namespace kiv::web {

namespace {

QString WithoutLineFeeds(const QByteArray& json) {
    QString text = QString::fromUtf8(json);
    text.remove(QLatin1Char('\n'));
    return text;
}

QString NumberText(const QJsonValue& value) {
    // toInteger answers its default for a value that is not a whole qint64:
    // two defaults tell that apart from a value equal to one of them.
    const qint64 nValue = value.toInteger(1);
    if (nValue == value.toInteger(2)) return QString::number(nValue);
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

}  // namespace

QString FieldTextOf(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Double: return NumberText(value);
        case QJsonValue::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QJsonValue::String: return value.toString();
        case QJsonValue::Array: return OneLineJson(value.toArray());
        case QJsonValue::Object: return OneLineJson(value.toObject());
        default: return {};
    }
}

QString OneLineJson(const QJsonArray& array) {
    return WithoutLineFeeds(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

QString OneLineJson(const QJsonObject& object) {
    return WithoutLineFeeds(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QString LineBreaksAsBr(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    text.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return text;
}

}  // namespace kiv::web

/*
 * Builds the text of a binding request as an array of one object and judges the answer to it.
 * QJsonObject keeps its keys sorted, so the order of the inserts does not show in the text.
 */
#include "trade/core/TradeJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "ui/common/KivJsonDataRecv.h"

namespace tradejson {

QString AccountKind(int hostType) { return hostType != 0 ? QStringLiteral("1120") : QStringLiteral("1020"); }

QString ArrayOfOne(const QJsonObject& object) {
    QString text = QString::fromUtf8(QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Indented));
    // Only the writer's layout breaks go: a line break inside a value is already escaped as a
    // backslash and an n.
    text.remove(u'\n');
    return text;
}

QString BindJson(const BindFields& fields) {
    QJsonObject object;
    object.insert(QStringLiteral("TYPE"), AccountKind(fields.hostType));
    object.insert(QStringLiteral("TOKENTYPE"), QStringLiteral("KIVSSO"));
    object.insert(QStringLiteral("TOKEN"), fields.token);
    if (!fields.ryyb.isEmpty()) object.insert(QStringLiteral("RYYB"), fields.ryyb);
    object.insert(QStringLiteral("ACCOUNT"), fields.account);
    // Written as text, because a JSON number read as a double is exact only up to 53 bits.
    object.insert(QStringLiteral("QSID"), QString::number(fields.qsid));
    object.insert(QStringLiteral("OPT"), fields.bindOption ? QStringLiteral("1") : QStringLiteral("0"));
    QJsonObject login;
    if (fields.loginInfo) {
        login.insert(QStringLiteral("QSID"), QString::number(fields.loginInfo->qsid));
        login.insert(QStringLiteral("DLZH"), fields.loginInfo->dlzh);
        login.insert(QStringLiteral("ZHLB"), QString::number(fields.loginInfo->zhlb));
        login.insert(QStringLiteral("JYLX"), QString::number(fields.loginInfo->jylx));
        login.insert(QStringLiteral("LOGINYYB"), fields.loginInfo->loginyyb);
    }
    object.insert(QStringLiteral("LOGININFO"), login);
    QJsonObject accList;
    if (fields.accListId) {
        accList.insert(QStringLiteral("ID"), *fields.accListId);
        accList.insert(QStringLiteral("TYPE"), QStringLiteral("9"));
    }
    object.insert(QStringLiteral("ACCLIST"), accList);
    return ArrayOfOne(object);
}

bool BindAnswerSucceeded(const QVariantMap& answer) {
    // A missing error code also reads as 0, so an empty answer gets past this test and is turned
    // down by the data test below.
    if (answer.value(QString::fromLatin1(kErrCode)).toInt() != 0) return false;
    const QString data = answer.value(QString::fromLatin1(kKeyData)).toString();
    if (data.isEmpty()) return false;
    const auto record = KivJsonDataRecv::unpackJsonDataRecvArray(data);
    return record && record->headInfo.errorCode == 0;
}

}  // namespace tradejson

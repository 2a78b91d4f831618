// The JSON texts of the account requests (single sign-on token and phone
// binding) and the reading of the binding's answer. Texts are the JSON
// writer's indented form with every line break removed.
//
// Thread-safety: stateless.
#pragma once

#include <cstdint>
#include <optional>

#include <QJsonValue>
#include <QString>
#include <QVariantMap>

namespace tradejson {

struct LoginInfo {
    std::uint64_t qsid = 0;
    QString dlzh;
    int zhlb = 0;
    int jylx = 0;
    QString loginyyb;
};

struct BindFields {
    int hostType = 0;
    QString token;
    QString ryyb;  // left out when empty
    QString account;
    std::uint64_t qsid = 0;
    bool bindOption = false;
    std::optional<LoginInfo> loginInfo;  // an empty object when none
    std::optional<QString> accListId;    // an empty object when none
};

// "1120" for a host type other than 0, else "1020".
QString AccountKind(int hostType);
// The writer's indented text of an array of one object, without "\n".
QString ArrayOfOne(const QJsonObject& object);
QString BindJson(const BindFields& fields);
// True for an answer without error whose JSON head has errorCode 0.
bool BindAnswerSucceeded(const QVariantMap& answer);

}  // namespace tradejson

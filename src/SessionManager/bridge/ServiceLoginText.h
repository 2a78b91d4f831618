// What the platform-service logins share: the keys of their login
// dictionaries, the writing of "ACL.checkuser" bodies and the reading of
// its answers.
//
// Thread-safety: main thread.
#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"
#include "feature/ixwrapper.h"

namespace servicelogin {

inline constexpr char kFunction[] = "ACL.checkuser";
inline constexpr DWORD kBufferSize = 2048;

inline const QString kLoginInfo = QStringLiteral("LOGININFO");
inline const QString kLoginOption = QStringLiteral("LOGINOPTION");
inline const QString kLoginCallback = QStringLiteral("LOGINCALLBACK");
inline const QString kLoginToken = QStringLiteral("LOGINTOKEN");
inline const QString kLoginOid = QStringLiteral("LOGINOID");
inline const QString kLoginRetData = QStringLiteral("LOGINRETDATA");

// Calls the record with the dictionary and its Param when it answers.
void Call(const SessionCallParam& record, const QVariantMap& answer);
// The caller's record of a login dictionary.
SessionCallParam CallerOf(const QVariantMap& login);
// {"ERR_INFO": text, "CON_ERR": type}: a connect that failed, or a login
// that could not be sent, before a commit.
QVariantMap ConnectError(const QString& text, int nType);
// The text of a login that could not be sent.
QString UnsentText();

// A field of an answer: UTF-8, at most 1,024 bytes; none when empty.
std::optional<QString> AnswerField(const IXCommon& answer, const char* pszField);
// A field of a body being written.
void SetField(IXCommon& request, const char* pszField, const QString& value);
// PTYPE "2" with the push token, else "-1" and an empty PTOKEN.
void SetPushToken(IXCommon& request, const QString& token);
// Ends the record and answers its text, without the writer's terminating
// zero.
QString Finish(IXCommon& request);
// Reads a kept body's first record; false when it does not read.
bool ReadBody(IXCommon& body, const QString& text);
// A field of a kept body, at most nRoom bytes; "" when missing.
QString BodyField(const IXCommon& body, const char* pszField, int nRoom);
// Reads an answer text; true when it reads with return number 0.
bool ReadSuccess(IXCommon& answer, const QVariantMap& dictionary);

// The first service's fields of a kept body: InputZH, InputZHLB,
// MachineInfo, SSOMode, MobileMachineInfo, PTOKEN ("" when missing).
QStringList LoginInfoOf(IXCommon& body, const QString& text);
// The second service's: MobileMachineInfo, PTOKEN, CHANNEL ("0" when
// missing), OID, SSOMode.
QStringList LoginInfo2Of(IXCommon& body, const QString& text);
// The first service's token login from the kept body's fields, token and
// OID (left out when empty).
QString TokenLoginBody(IXCommon& request, const QStringList& info, const QString& token, const QString& oid);
// The second service's login on the device id: a token login when a token
// is kept; the kept OID, else the caller's.
QString DeviceLoginBody(IXCommon& request, const QStringList& info2, const QString& token, const QString& keptOid);

}  // namespace servicelogin

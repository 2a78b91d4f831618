// The login record of a multi trade-platform trading session: its keys,
// and the rewriting of its IX login text (the re-login with a token, the
// text without its password) and the wiping of spent secrets.
//
// Thread-safety: main thread, like the bridge.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "vezeveza/gnu2win.h"

namespace tpmultijy {

inline const QString kPerfix = QStringLiteral("LOGINPERFIX");
inline const QString kSessionName = QStringLiteral("LOGINEDSESSIONNAME");
inline const QString kFetchParam = QStringLiteral("TPM_KEY_LOGIN112PARAM");
inline const QString kZjzh = QStringLiteral("LOGINEDZJZH");
inline const QString kResult = QStringLiteral("LOGINRESULT");
inline const QString kReloginToken = QStringLiteral("RELOGINTOKEN");
inline const QString kNo112 = QStringLiteral("TPM_KEY_LOGINNO112");

inline constexpr DWORD kFetchBufferSize = 2048;
inline constexpr int kPasswordField = 134;

// The field of the terminal text: 1235 under machine-information layout 2,
// else 1292.
int TerminalField(int nMachFlag);

// The login text (structure "100") written again with every field it holds,
// the account (when given) in 120, 1214 "1" and the token in 1248. The text
// unchanged when it does not read.
QString ReloginBody(const QString& text, const std::optional<QString>& account, const QString& token);
// The login text (structure "100") without its password field; an empty
// text when it does not read, so no password survives a text that cannot
// be rewritten.
QString WithoutPassword(const QString& text);

}  // namespace tpmultijy

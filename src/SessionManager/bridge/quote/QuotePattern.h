// The pattern every quote request pair of the bridge follows: a request
// method builds its body, sends it as a redirect with an internal callback
// record (the bridge, its parser, the caller's record), and the parser
// replaces "KEY_DATA" by the decoded value before it calls the caller's
// record once.
//
// A parser never invents data: an answer shorter than its header is an
// answer without bytes, and a count beyond the bytes gives only the
// entries lying wholly inside them. Either way the dictionary is marked
// (MarkUnpackFailed) unless it already carries an error.
//
// Thread-safety: main thread (the records' targets live there).
#pragma once

#include <functional>

#include <QVariant>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"

class SessionMgrBridge;

// The engine's unpack failure: error type 7, code 10006.
inline constexpr int kUnpackErrType = 7;
inline constexpr int kUnpackErrCode = 10006;
inline constexpr char kUnpackErrInfo[] = "数据解包失败。";

// Sets the unpack failure unless "ERR_CODE" or "ERR_TYPE" is non-zero.
void MarkUnpackFailed(QVariantMap& answer);

// The internal record of a request: the bridge as target, the parser as
// selector, the caller's record as parameter.
SessionCallParam InternalRecord(SessionMgrBridge* pBridge, std::function<void(QVariantMap, const QVariant&)> parser,
                                const SessionCallParam& callBack);

// Calls the caller's record (the parser's option) with the answer; nothing
// when the record or its target is nil.
void CallCaller(const QVariantMap& answer, const QVariant& option);

// "KEY_DATA" as bytes; empty when absent or not bytes.
QByteArray KeyDataBytes(const QVariantMap& answer);

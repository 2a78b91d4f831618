// The two call-address grammars of the web pages. A page calls the native
// side by navigating to "js-frame:" or "kiv-frame" addresses whose fields
// are joined by ";;"; these pure functions turn an address text into a
// call record. They never fail: an address they cannot read gives none,
// and the caller decides whether it loads.
//
// Thread-safety: stateless.
#pragma once

#include <cstdint>
#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace kiv::web {

enum class JsFrameKind { AccountInfo, OptionTrade, Trade5X, BlockInfo };

// A js-frame call: fields 0 to 4 by position, the last two from the end.
struct JsFrameCall {
    QString function;  // field 0: "Get_Ret", or the page function of a block answer
    std::int32_t callbackId = 0;
    QString formId;        // field 2, not decoded
    QString target;        // field 3: "uinfo", a function number, a TQL name or a block id
    QJsonValue args;       // field 4, percent-decoded then JSON; undefined when it does not parse
    QString callbackFunc;  // field n-2, percent-decoded
    QString strFuncId;     // field n-1, percent-decoded
    JsFrameKind kind = JsFrameKind::Trade5X;
};

// None for an address without "js-frame:" or with fewer than five fields.
std::optional<JsFrameCall> ParseJsFrame(const QString& url, unsigned hostType);

// A kiv-frame call of kind "CallTQL" or "WebCall".
struct KivFrameCall {
    QString kind;
    QString formId;                   // field 1, not decoded
    QString funcId;                   // field 2, not decoded
    std::optional<QJsonObject> args;  // field 3; none when it is not a JSON object
    QString callbackFunc;             // field 4, percent-decoded
};

// None (the address loads) for four fields or fewer, a first field without
// ":" or a kind other than the two.
std::optional<KivFrameCall> ParseKivFrame(const QString& url);

// What a "WebCall" native name does, and whether urlCall answers YES.
enum class NativeAction {
    OpenUrl,
    JymxClickItem,
    XgslReq,
    YhtLogin,
    YhtQuit,
    SetBadgeNum,
    SdxCheckUp,
    GetUIConfigInfo,
    SetWebviewSize,
    EnumTradeAcc,
    DeferredNothing,
    OpenPDF,
    Consumed,
    Unknown,
};

struct NativeName {
    NativeAction action = NativeAction::Unknown;
    bool loads = true;
};

// Exact, case-sensitive lookup in the table of native names.
NativeName NativeNameOf(const QString& name);

// Percent-decoding as UTF-8 of a field.
QString PercentDecoded(const QString& field);

// The leading integer of a text (blanks, a sign, digits), kept in 32 bits;
// 0 when there is none.
std::int32_t IntegerValue(const QString& text);

}  // namespace kiv::web

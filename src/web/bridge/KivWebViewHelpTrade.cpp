// The page trading calls: requests written from the page's argument
// objects, and the answer tables handed back through form B.
#include <set>

#include <QJsonDocument>
#include <QPointer>
#include <QtDebug>

#include "feature/ixwrapper.h"
#include "security/wipe.h"
#include "trade/core/JYQSInfo.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/TradeOutcome.h"
#include "web/bridge/KivWebViewHelp.h"
#include "web/bridge/WebAnswerScript.h"
#include "web/bridge/WebPageJson.h"

using kiv::web::FieldTextOf;
using kiv::web::IntegerValue;
using kiv::web::LineBreaksAsBr;

namespace {

constexpr int kPageIdField = 362;
constexpr int kCodeField = 140;
constexpr int kPriceField = 145;
constexpr int kQuantityField = 144;
const QString kPasswordMarker = QStringLiteral("passwordstr");
const QString kCancelled = QStringLiteral("用户取消");
constexpr int kUnreadable = -1;
const QString kUnreadableText = QStringLiteral("应答数据无法读取");
// The page's answer to a request naming a field twice, and to one that
// could not be sent.
constexpr int kNotSent = -1;
const QString kRefusedFieldsText = QStringLiteral("请求中的字段重复,未发送");
const QString kQueryNotSentText = QStringLiteral("交易连接已断开,请求未发送");

// The account's identity, which the trading core writes and a page never
// overwrites.
bool IsIdentityField(int nFieldID) {
    static const std::set<int> kIdentity{120, 121, 134, 1292, 1235};
    return kIdentity.count(nFieldID) != 0;
}

// "F120" and "120" name field 120; anything else that is no number, field 0.
int FieldIdOfKey(QString key) {
    if (key.startsWith(QLatin1Char('F'))) key.remove(0, 1);
    return IntegerValue(key);
}

// The page's fields of one request, in the order the page gave them.
using PageFields = std::vector<std::pair<int, QString>>;

// The page's fields: identity fields and keys that name no field dropped;
// none when the page names a field twice ("140" and "F140" alike), since
// which of the two a firm would take cannot be told, nor shown.
std::optional<PageFields> PageFieldsOf(const QJsonArray& args) {
    PageFields fields;
    std::set<int> seen;
    for (const QJsonValue& entry : args) {
        const QJsonObject object = entry.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const int nFieldID = FieldIdOfKey(it.key());
            if (nFieldID == 0) continue;
            if (IsIdentityField(nFieldID)) {
                qInfo() << "web bridge: a page field" << nFieldID << "of the account's identity was dropped";
                continue;
            }
            if (!seen.insert(nFieldID).second) {
                qInfo() << "web bridge: a request naming field" << nFieldID << "twice was refused";
                return std::nullopt;
            }
            fields.emplace_back(nFieldID, FieldTextOf(it.value()));
        }
    }
    return fields;
}

// Writes the page's fields after the common ones: the page id first, then
// every field in order. A field whose whole value asks for the password
// gets it when one is given.
void WriteFields(IXCommon& request, const PageFields& fields, const QString& pageid,
                 const std::optional<QString>& password) {
    if (!pageid.isEmpty()) request.SetItemValue2(kPageIdField, pageid.toStdString(), false);
    for (const auto& [nFieldID, text] : fields) {
        if (password && text == kPasswordMarker) {
            std::string secret = password->toStdString();
            request.SetItemValue2(nFieldID, secret, false);
            security::Wipe(secret);
            continue;
        }
        request.SetItemValue2(nFieldID, text.toStdString(), false);
    }
}

QString FieldValueOf(const PageFields& fields, int nFieldID) {
    for (const auto& [id, text] : fields)
        if (id == nFieldID) return text;
    return {};
}

// The kind of trading request a confirmed function is, for its outcome's
// texts.
TradeRequestKind RequestKindOf(int funcId) {
    switch (funcId) {
        case 200: return TradeRequestKind::Cancel;
        case 900: return TradeRequestKind::Transfer;
        case 106:
        case 108: return TradeRequestKind::Password;
        default: return TradeRequestKind::Order;
    }
}

QString TradeText(const std::optional<std::string>& text) {
    if (!text) return {};
    QString value = QString::fromStdString(*text);
    return text->find_first_of("\r\n") == std::string::npos ? value : LineBreaksAsBr(std::move(value));
}

QStringList Head(int code, const QString& error, int rows) {
    return {QString::number(code), rows == 0 ? error : QString(), QString::number(rows), QString(),
            rows == 0 ? QString() : error};
}

enum class AnswerKind { Trade5X, Option };

// The answer table of a 5X (GB 18030) or option (UTF-8) answer.
QString AnswerTable(const QVariantMap& answer, int funcId, AnswerKind kind) {
    int code = IntegerValue(answer.value(QStringLiteral("ERR_CODE")).toString());
    if (code != 0) {
        return kiv::web::OneLineTable(
            Head(code, LineBreaksAsBr(answer.value(QStringLiteral("ERR_INFO")).toString()), 0), {}, {}, {});
    }
    const IXStringEncoding encoding = kind == AnswerKind::Trade5X ? kIXEncodingGB18030 : kIXEncodingUTF8;
    const std::string text = answer.value(QStringLiteral("KEY_DATA")).toString().toStdString();
    IXCommon data;
    const bool bRead = kind == AnswerKind::Trade5X ? data.ReadInitHttp5XStr("0", text) : data.ReadInitIXStr("0", text);
    // An answer without rows reads as "not opened"; one whose rows the data
    // set cannot hold (over its size limit) is an error, never an empty
    // success.
    if (!bRead && data.GetTotalReturn() != 0)
        return kiv::web::OneLineTable(Head(kUnreadable, kUnreadableText, 0), {}, {}, {});
    const int nFields = data.GetFieldNum();
    const int nTotal = data.GetTotalReturn();
    code = data.GetReturnNo();
    QStringList fieldList;
    std::vector<QStringList> descriptions;
    std::vector<QStringList> rows;
    if (code == 0) {
        for (int i = 0; i < nFields; ++i) {
            const std::optional<IXFieldInfoDict> info = data.GetFieldInfoAt(i, encoding);
            if (!info) continue;
            const QString dataType = QString::number(info->DataType);
            const QString showFlag = QString::number(info->Showflag);
            if (kind == AnswerKind::Trade5X) {
                const QString id = QStringLiteral("F%1").arg(info->FieldID);
                fieldList << id;
                descriptions.push_back({QString::number(funcId), id, TradeText(info->FieldName), dataType, QString(),
                                        QStringLiteral("0"), showFlag, QString()});
            } else {
                const QString key = TradeText(data.GetFieldKeyAt(i, encoding));
                fieldList << key;
                descriptions.push_back({key, key, dataType, QString(), QStringLiteral("0"), showFlag, QString()});
            }
        }
        data.MoveToFirst();
        rows.reserve(static_cast<std::size_t>(std::max(nTotal, 0)));
        for (int r = 0; r < nTotal; ++r) {
            QStringList row;
            row.reserve(nFields);
            for (int i = 0; i < nFields; ++i) row << TradeText(data.GetItemValue3_st(i, false, encoding));
            rows.push_back(std::move(row));
            data.MoveNext();
        }
    }
    return kiv::web::OneLineTable(Head(code, TradeText(data.GetErrInfo(encoding)), static_cast<int>(rows.size())),
                                  fieldList, descriptions, rows);
}

}  // namespace

std::unique_ptr<IXCommon> KivWebViewHelp::Create5XForWebReq(KivWebTradeDoor& trade, unsigned sessionid,
                                                            const QJsonArray& args, const QString& pageid) {
    const std::optional<PageFields> fields = PageFieldsOf(args);
    if (!fields) return nullptr;
    std::unique_ptr<IXCommon> request = trade.Create5XCommon(static_cast<std::int32_t>(sessionid));
    if (request) WriteFields(*request, *fields, pageid, std::nullopt);
    return request;
}

std::unique_ptr<IXCommon> KivWebViewHelp::Create5XForWebReq(KivWebTradeDoor& trade, unsigned sessionid,
                                                            const QJsonObject& dict, const QString& pageid) {
    return Create5XForWebReq(trade, sessionid, QJsonArray{dict}, pageid);
}

std::unique_ptr<IXCommon> KivWebViewHelp::CreateForWebQQReq(KivWebTradeDoor& trade, unsigned sessionid,
                                                            const QJsonArray& args) {
    std::unique_ptr<IXCommon> request = trade.CreateQQIXCommon(static_cast<std::int32_t>(sessionid));
    if (!request) return nullptr;
    for (const QJsonValue& entry : args) {
        const QJsonObject object = entry.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.key().isEmpty())
                request->SetItemValue(it.key().toStdString(), FieldTextOf(it.value()).toStdString(), false);
        }
    }
    return request;
}

QString KivWebViewHelp::GetWebAnsAsString(const QVariantMap& answer, int funcId) {
    return AnswerTable(answer, funcId, AnswerKind::Trade5X);
}

QString KivWebViewHelp::GetQQWebAnsAsString(const QVariantMap& answer) {
    return AnswerTable(answer, 0, AnswerKind::Option);
}

void KivWebViewHelp::handleCall(const QString& function, std::int32_t callbackId, const QString& frmId,
                                std::int32_t funcId, const QJsonArray& args, const QString& callbackfunc,
                                const QString& strfuncid) {
    if (function != QLatin1String("Get_Ret")) return;
    if (m_allow.tradeFunctions.count(funcId) == 0) {
        qInfo() << "web bridge: trading function" << funcId << "is not allowed to pages";
        return;
    }
    webinfo info;
    info.ncallbackid = callbackId;
    info.nfuncid = funcId;
    info.strcallbackfunc = callbackfunc;
    info.strfmid = frmId;
    info.strfuncids = strfuncid;
    const bool bPasswordAllowed = m_trust == kiv::web::PageTrust::Local;
    std::optional<PageFields> fields = PageFieldsOf(args);
    if (!fields) {
        ReplyTrade({{QStringLiteral("ERR_CODE"), kNotSent}, {QStringLiteral("ERR_INFO"), kRefusedFieldsText}}, info);
        return;
    }
    if (m_allow.confirmFunctions.count(funcId) == 0) {
        Send5X(info, *fields, bPasswordAllowed);
        return;
    }
    if (!m_confirm) {
        qInfo() << "web bridge: trading function" << funcId << "needs a confirmation that cannot be shown";
        return;
    }
    // The sheet shows the very fields that are sent.
    const WebTradeConfirmation confirmation{funcId, FieldValueOf(*fields, kCodeField),
                                            FieldValueOf(*fields, kPriceField), FieldValueOf(*fields, kQuantityField)};
    m_confirm(confirmation, [bridge = QPointer<KivWebViewHelp>(this), info, fields = std::move(*fields),
                             bPasswordAllowed](bool bConfirmed) {
        if (!bridge) return;
        if (bConfirmed) {
            bridge->Send5X(info, fields, bPasswordAllowed);
        } else {
            bridge->AnswerCancelled(info);
        }
    });
}

void KivWebViewHelp::Send5X(const webinfo& info, const PageFields& fields, bool bPasswordAllowed) {
    if (Write5X(info, fields, bPasswordAllowed)) return;
    const QString text = m_allow.confirmFunctions.count(info.nfuncid) != 0 ? NotSentText(RequestKindOf(info.nfuncid))
                                                                           : kQueryNotSentText;
    ReplyTrade({{QStringLiteral("ERR_CODE"), kNotSent}, {QStringLiteral("ERR_INFO"), text}}, info);
}

bool KivWebViewHelp::Write5X(const webinfo& info, const PageFields& fields, bool bPasswordAllowed) {
    if (!m_doors.trade || !m_doors.session) return false;
    const std::shared_ptr<KivTC50ClientInfo> client = m_doors.trade->GetActiveClientInfo(static_cast<int>(m_hostType));
    if (!client) return false;
    const std::int32_t nSessionID = client->sessionid();
    std::unique_ptr<IXCommon> request = m_doors.trade->Create5XCommon(nSessionID);
    if (!request) return false;
    // The password is taken only now, after any confirmation, and wiped
    // once the request is written.
    std::optional<QString> password;
    if (bPasswordAllowed && client->isPopJYMMYZ()) {
        const std::optional<QString> key = m_doors.trade->GetJYSessionKey(nSessionID);
        if (key && !key->isEmpty()) password = m_doors.session->GetPagePassword(*key);
        if (password && password->isEmpty()) password.reset();
    }
    WriteFields(*request, fields, m_pageid, password);
    if (password) security::Wipe(*password);
    request->AddEOL();
    request->SetEOR();
    std::optional<std::string> text = request->GetDodADStr();
    request.reset();
    if (!text) return false;
    QString data = QString::fromStdString(*text);
    security::Wipe(*text);
    const bool sent = m_doors.session->TCJYCall5xHJob(
        static_cast<quint32>(info.nfuncid), data, nSessionID,
        CallBack([this](const QVariant& answer,
                        const QVariant& param) { OnReceiveTradeData(answer.toMap(), param.value<webinfo>()); },
                 QVariant::fromValue(info)));
    security::Wipe(data);
    return sent;
}

void KivWebViewHelp::AnswerCancelled(const webinfo& info) {
    ReplyTrade({{QStringLiteral("ERR_CODE"), -1}, {QStringLiteral("ERR_INFO"), kCancelled}}, info);
}

void KivWebViewHelp::handleQQCall(const QString& function, std::int32_t callbackId, const QString& frmId,
                                  const QString& funcname, const QJsonArray& args, const QString& callbackfunc,
                                  const QString& strfuncid) {
    if (function != QLatin1String("Get_Ret") || !m_doors.trade || !m_doors.session) return;
    if (!m_allow.optionFunctions.contains(funcname)) {
        qInfo().noquote() << "web bridge: option call" << funcname << "is not allowed to pages";
        return;
    }
    const std::shared_ptr<KivTC50ClientInfo> client = m_doors.trade->GetActiveClientInfo(4);
    if (!client) return;
    std::unique_ptr<IXCommon> request =
        CreateForWebQQReq(*m_doors.trade, static_cast<unsigned>(client->sessionid()), args);
    if (!request) return;
    request->AddEOL();
    request->SetEOR();
    std::optional<std::string> text = request->GetIXStr(kIXEncodingUTF8);
    if (!text) return;
    while (!text->empty() && text->back() == '\0') text->pop_back();
    webinfo info;
    info.ncallbackid = callbackId;
    info.strcallbackfunc = callbackfunc;
    info.strfmid = frmId;
    info.strfuncids = strfuncid;
    QString name = funcname;
    if (const std::shared_ptr<JYQSInfo> firm = m_doors.trade->GetCurrentQSInfo()) {
        name.replace(QLatin1String("kivqq"), firm->qsjc().toLower());
    }
    const qint64 nSent = m_doors.session->CallTQL(
        name, QString::fromStdString(*text), client->sessionid(),
        CallBack([this](const QVariant& answer,
                        const QVariant& param) { OnReceiveTradeQQData(answer.toMap(), param.value<webinfo>()); },
                 QVariant::fromValue(info)));
    if (nSent == 0) qInfo() << "web bridge: trading request" << name << "could not be sent";
}

namespace {

// Form B of an answer table, percent-escaped into a string when the form id
// asks for "_UrlEncode".
std::optional<QString> TableScript(const webinfo& info, int funcNo, const QVariantMap& answer, const QString& table) {
    const int code = IntegerValue(answer.value(QStringLiteral("ERR_CODE")).toString());
    if (info.strfmid.contains(QLatin1String("_UrlEncode"))) {
        return kiv::web::AnswerScriptBUrlEscaped(info.strcallbackfunc, info.strfmid, info.strfuncids, funcNo, code,
                                                 table);
    }
    return kiv::web::AnswerScriptB(info.strcallbackfunc, info.strfmid, info.strfuncids, funcNo, code, table, false);
}

}  // namespace

void KivWebViewHelp::OnReceiveTradeData(const QVariantMap& answer, const webinfo& info) {
    QVariantMap told = answer;
    // A trading request whose answer was lost is of unknown outcome, never
    // a failure; one that never left says so.
    if (m_allow.confirmFunctions.count(info.nfuncid) != 0) {
        const TradeRequestKind kind = RequestKindOf(info.nfuncid);
        switch (TradeOutcomeOf(answer)) {
            case TradeOutcome::Unknown:
                told[QStringLiteral("ERR_INFO")] =
                    UnknownOutcomeText(kind, answer.value(QStringLiteral("ERR_INFO")).toString());
                break;
            case TradeOutcome::NotSent: told[QStringLiteral("ERR_INFO")] = NotSentText(kind); break;
            case TradeOutcome::Answered: break;
        }
    }
    ReplyTrade(told, info);
}

void KivWebViewHelp::ReplyTrade(const QVariantMap& answer, const webinfo& info) {
    Evaluate_(TableScript(info, info.nfuncid, answer, GetWebAnsAsString(answer, info.nfuncid)));
}

void KivWebViewHelp::OnReceiveTradeQQData(const QVariantMap& answer, const webinfo& info) {
    Evaluate_(TableScript(info, 0, answer, GetQQWebAnsAsString(answer)));
}

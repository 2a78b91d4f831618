#include "web/bridge/KivFxcpPageCalls.h"

#include <array>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QtDebug>

#include "feature/ixwrapper.h"
#include "security/wipe.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/Base64.h"
#include "ui/platform/Clock.h"
#include "web/bridge/WebAnswerScript.h"
#include "web/bridge/WebCallGrammar.h"
#include "web/bridge/WebPageJson.h"
#include "web/bridge/WebUrlText.h"

namespace {

const QString kJsFrame = QStringLiteral("js-frame");
const QString kKivFrame = QStringLiteral("kiv-frame");
const QString kMsgType = QStringLiteral("MSGTYPE");
const QString kCheckOK = QStringLiteral("kivSDXCheckOK");
const QString kSignedRecord = QStringLiteral("VOLQSDXFILE");
constexpr int kRequestBufferSize = 4096;
// The page's own folder under the home folder: its draft, its record and
// the firm's confirmation, nothing else.
const QString kPageFolder = QStringLiteral("user/fxcp");
// The firm's functions the questionnaire needs: the paper with the current
// level, and the answers scored.
constexpr quint32 kQuestionnaireFunc = 9381;
constexpr quint32 kSubmitFunc = 9382;

// The account fields the call writes itself; a page never names them.
bool IsAccountField(int nFieldID) {
    static constexpr std::array<int, 8> kAccount{120, 134, 121, 125, 123, 1292, 1235, 110};
    return std::find(kAccount.begin(), kAccount.end(), nFieldID) != kAccount.end();
}

bool IsDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

QString Compact(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonArray DoneHead() { return QJsonArray{0, QString(), 1, QString(), 0, QString()}; }

QString FileReadAnswer(const QString& base64) {
    return Compact(QJsonArray{DoneHead(), QJsonArray{QStringLiteral("RESULT")}, QJsonArray{}, QJsonArray{base64}});
}

QString FileWrittenAnswer() {
    return Compact(QJsonArray{DoneHead(), QJsonArray{QString()}, QJsonArray{}, QJsonArray{QString()}});
}

// A value of the cache store as the page reads it.
QString CacheText(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QString: return value.toString();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float: return kiv::web::FieldTextOf(QJsonValue::fromVariant(value));
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
        case QMetaType::QJsonObject:
            return kiv::web::OneLineJson(QJsonValue::fromVariant(value).toObject()).remove(QLatin1Char('\r'));
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
        case QMetaType::QJsonArray:
            return kiv::web::OneLineJson(QJsonValue::fromVariant(value).toArray()).remove(QLatin1Char('\r'));
        default: return {};
    }
}

// The page's folder, made when missing; empty when it cannot be had.
QString PageFolderOf(const QString& homePath) {
    const QString home = QFileInfo(homePath).canonicalFilePath();
    if (home.isEmpty() || !QDir(home).mkpath(kPageFolder)) return {};
    return QFileInfo(home + QLatin1Char('/') + kPageFolder).canonicalFilePath();
}

}  // namespace

KivFxcpPageCalls::KivFxcpPageCalls(KivFxcpPageDoor& door, std::shared_ptr<KivTC50ClientInfo> client,
                                   const QString& homePath, kiv::platform::Clock& clock, Evaluate evaluate)
    : m_door(door),
      m_clientinfo(std::move(client)),
      m_home(PageFolderOf(homePath)),
      m_clock(clock),
      m_evaluate(std::move(evaluate)) {}

bool KivFxcpPageCalls::urlCall(const QString& url) {
    if (url.startsWith(kJsFrame)) return false;
    if (!url.startsWith(kKivFrame)) return true;
    const std::optional<kiv::web::KivFrameCall> call = kiv::web::ParseKivFrame(url);
    if (!call) return true;
    const DSWebParam param{call->formId, call->funcId, call->callbackFunc, {}, {}};
    if (call->kind == QLatin1String("CallTQL")) {
        qInfo().noquote() << "risk page: CallTQL" << call->funcId.left(16);
        CallTQL(param, call->args);
    } else {
        qInfo().noquote() << "risk page: WebCall" << call->funcId.left(32);
        WebCall(param, call->args.value_or(QJsonObject{}));
    }
    return false;
}

// ---- Trading calls ----

std::unique_ptr<IXCommon> KivFxcpPageCalls::Create5XForWebReq(const QJsonArray& args, const QString&) {
    if (!m_clientinfo) return nullptr;
    auto request = std::make_unique<IXCommon>();
    if (!request->WriteInit("0", kRequestBufferSize)) return nullptr;
    for (const QJsonValue& entry : args) {
        const QJsonObject object = entry.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            QString key = it.key();
            if (key.startsWith(QLatin1Char('F'))) key.remove(0, 1);
            const int nFieldID = kiv::web::IntegerValue(key);
            if (IsAccountField(nFieldID)) {
                qInfo() << "risk page: a page field" << nFieldID << "of the account was dropped";
                continue;
            }
            request->SetItemValue2(nFieldID, kiv::web::FieldTextOf(it.value()).toStdString(), false);
        }
    }
    const KivTC50ClientInfo& client = *m_clientinfo;
    const std::shared_ptr<JYInputSave>& input = client.inputsave();
    const std::string account = input ? input->account().toStdString() : std::string();
    std::string password = input ? input->password().toStdString() : std::string();
    request->SetItemValue2(120, account, false);
    request->SetItemValue2(134, password, false);
    security::Wipe(password);
    request->SetItemValue2(121, client.mainzjzh() ? client.mainzjzh()->account().toStdString() : std::string(), false);
    request->SetItemValue2(125, std::to_string(input ? input->accoutType() : 0), false);
    request->SetItemValue2(123, account, false);
    request->SetItemValue2(m_door.GetMachFlag2() == 2 ? 1235 : 1292, m_door.GetJY1292(client.qsid()).toStdString(),
                           false);
    request->SetItemValue2(110, std::to_string(client.khh() ? client.khh()->wtfs() : 0), false);
    request->AddEOL();
    request->SetEOR();
    return request;
}

void KivFxcpPageCalls::CallTQL(const DSWebParam& param, const std::optional<QJsonObject>& args) {
    if (!args) return;
    m_pending = param;
    if (args->value(QStringLiteral("SessionType")).toString() != QLatin1String("JYSession")) return;
    // The function number goes into the request body: digits only, and
    // only the questionnaire's.
    if (!IsDigits(param.funcId) || !m_clientinfo) return;
    const quint32 funcId = param.funcId.toUInt();
    if (funcId != kQuestionnaireFunc && funcId != kSubmitFunc) {
        qInfo() << "risk page: trading function" << funcId << "is not the questionnaire's";
        return;
    }
    std::unique_ptr<IXCommon> request =
        Create5XForWebReq(args->value(QStringLiteral("JYParam")).toArray(), param.formId);
    if (!request) return;
    std::optional<std::string> text = request->GetDodADStr();
    request.reset();
    if (!text) return;
    const QString branch = m_clientinfo->mainzjzh() ? m_clientinfo->mainzjzh()->branchId() : QString();
    QString body =
        QStringLiteral("FUNCTYPE=0&BranchID=%1&FuncID=%2&%3&").arg(branch, param.funcId, QString::fromStdString(*text));
    security::Wipe(*text);
    const bool bSent = m_door.TCJYCall5xHJob(
        param.funcId.toUInt(), body, m_clientinfo->sessionid(),
        {this, [this](const QVariant& answer, const QVariant& p) { OnGetWebCall1(answer.toMap(), p); },
         QVariant::fromValue(param)});
    security::Wipe(body);
    if (!bSent) qInfo() << "risk page: trading function" << funcId << "could not be sent";
}

void KivFxcpPageCalls::OnGetWebCall1(const QVariantMap& answer, const QVariant& param) {
    // Each answer goes to the call that asked for it, however many are
    // pending.
    const DSWebParam call = param.canConvert<DSWebParam>() ? param.value<DSWebParam>() : m_pending;
    QString text = KivWebViewHelp::GetWebAnsAsString(answer, call.funcId.toInt());
    if (call.formId.contains(QLatin1String("_UrlEncode"))) text = kiv::web::UrlEscaped(text);
    Reply(call, text);
}

void KivFxcpPageCalls::Reply(const DSWebParam& param, const QString& text) {
    const std::optional<QString> script =
        kiv::web::AnswerScriptA(param.callBackFun, param.formId, param.funcId, 0, text);
    if (!script) {
        qInfo() << "risk page: a reply to a callback that is no function name was dropped";
        return;
    }
    if (m_evaluate) m_evaluate(*script);
}

// ---- Native functions ----

void KivFxcpPageCalls::WebCall(const DSWebParam& param, const QJsonObject& args) {
    const QString& name = param.funcId;
    if (name == QLatin1String("kivWebGetCacheData")) {
        const QString key = args.value(QStringLiteral("WebCacheKey")).toString();
        Reply(param, key.isEmpty() ? QString() : CacheText(m_door.CenterobjectForKey(key)));
    } else if (name == QLatin1String("kivWebSetCacheData")) {
        const QString key = args.value(QStringLiteral("WebCacheKey")).toString();
        const QJsonValue value = args.value(QStringLiteral("WebCacheValue"));
        if (!key.isEmpty() && !value.isUndefined() && !value.isNull()) m_door.CenterSetObject(value.toVariant(), key);
    } else if (name == QLatin1String("kivDownloadFile")) {
        Transfer(param, args, false);
    } else if (name == QLatin1String("kivUploadFile")) {
        Transfer(param, args, true);
    } else if (name == QLatin1String("kivGetFile")) {
        const QString value = args.value(QStringLiteral("LocalFile")).toString();
        if (value.isEmpty()) return;
        QString base64;
        if (const std::optional<QString> path = LocalPath(value)) {
            QFile file(*path);
            if (file.open(QIODevice::ReadOnly))
                base64 = kiv::platform::base64Text(QString::fromUtf8(file.readAll()).toUtf8());
        }
        Reply(param, FileReadAnswer(base64));
    } else if (name == QLatin1String("kivSaveFile")) {
        const QString value = args.value(QStringLiteral("LocalFile")).toString();
        const QString content = args.value(QStringLiteral("Content")).toString();
        if (value.isEmpty() || content.isEmpty()) return;
        if (const std::optional<QString> path = LocalPath(value)) {
            const QByteArray bytes = QString::fromUtf8(kiv::platform::bytesFromBase64SkippingJunk(content)).toUtf8();
            const kiv::platform::Status written = kiv::platform::writeFileAtomically(*path, bytes);
            if (!written) qInfo() << "risk page: a page file could not be written";
        } else {
            qInfo() << "risk page: a page file outside the home folder was refused";
        }
        Reply(param, FileWrittenAnswer());
    } else if (name == QLatin1String("kivCloseMacDialog")) {
        if (m_vcdelegate) m_vcdelegate({{kMsgType, kCheckOK}});
    }
}

std::optional<QString> KivFxcpPageCalls::LocalPath(const QString& value) const {
    if (m_home.isEmpty() || value.isEmpty() || QDir::isAbsolutePath(value)) return std::nullopt;
    const QString path = QDir::cleanPath(m_home + QLatin1Char('/') + value);
    const QString inside = m_home + QLatin1Char('/');
    if (!path.startsWith(inside)) return std::nullopt;
    // The deepest part that exists, with its symlinks resolved, must still
    // lie inside; the rest is only names below it.
    QString existing = path;
    QString rest;
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty()) return std::nullopt;
    const QString resolved = canonical + rest;
    if (!resolved.startsWith(inside)) return std::nullopt;
    return resolved;
}

QString KivFxcpPageCalls::RemoteUploadName(const QString& remote) const {
    if (remote != kSignedRecord) return remote;
    const QString account =
        m_clientinfo && m_clientinfo->inputsave() ? m_clientinfo->inputsave()->account() : QString();
    return QStringLiteral("VOLQ|SDX|%1_%2.html").arg(account, m_clock.now().toString(QStringLiteral("yyyyMMddHHmmss")));
}

void KivFxcpPageCalls::Transfer(const DSWebParam& param, const QJsonObject& args, bool upload) {
    const QString remoteValue = args.value(QStringLiteral("RemoteFile")).toString();
    const QString localValue = args.value(QStringLiteral("LocalFile")).toString();
    if (remoteValue.isEmpty() || localValue.isEmpty()) return;
    const std::optional<QString> local = LocalPath(localValue);
    if (!local) {
        qInfo() << "risk page: a transfer of a file outside the home folder was refused";
        return;
    }
    const QString remote = upload ? RemoteUploadName(remoteValue) : remoteValue;
    const SessionCallParam callBack{this,
                                    [this, upload](const QVariant& answer, const QVariant& p) {
                                        if (upload) {
                                            OnUpload(answer.toMap(), p);
                                        } else {
                                            OnDownload(answer.toMap(), p);
                                        }
                                    },
                                    QVariantList{QVariant::fromValue(param), *local, remote}};
    const qint64 nSent = upload ? m_door.UpLoadFile(*local, remote, true, kFileSessionType, callBack)
                                : m_door.DownLoadFile(*local, remote, kFileSessionType, callBack);
    if (nSent == 0) qInfo() << "risk page: the file transfer could not be sent";
}

void KivFxcpPageCalls::OnDownload(const QVariantMap& answer, const QVariant& param) {
    OnTransfer(answer, param, false);
}

void KivFxcpPageCalls::OnUpload(const QVariantMap& answer, const QVariant& param) { OnTransfer(answer, param, true); }

void KivFxcpPageCalls::OnTransfer(const QVariantMap& answer, const QVariant& param, bool upload) {
    const QVariantList entries = param.toList();
    if (param.typeId() != QMetaType::QVariantList || entries.size() != 3 || !entries[0].canConvert<DSWebParam>()) {
        return;
    }
    const DSWebParam call = entries[0].value<DSWebParam>();
    const int code = kiv::web::IntegerValue(answer.value(QStringLiteral("ERR_CODE")).toString());
    if (code != 0) {
        const QString info = answer.value(QStringLiteral("ERR_INFO")).toString();
        Reply(call, Compact(QJsonArray{QJsonValue(QJsonArray{code, info, 1, QString(), 0, QString()})}));
        return;
    }
    // A download answers with the remote name, an upload with the
    // server's reply to it.
    const QString second = upload ? answer.value(QStringLiteral("KEY_DATA")).toString() : entries[2].toString();
    Reply(call, Compact(QJsonArray{DoneHead(), QJsonArray{QStringLiteral("LOCALFILE"), QStringLiteral("REMOTEFILE")},
                                   QJsonArray{}, QJsonArray{entries[1].toString(), second}}));
}

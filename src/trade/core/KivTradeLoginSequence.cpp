#include "trade/core/KivTradeLoginSequence.h"
#include "trade/core/KivLoginSDXWindowRegistry.h"

#include <chrono>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "feature/ixwrapper.h"
#include "trade/core/JYQSInfo.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/KivTradeLoginForm.h"
#include "trade/core/TradeOutcome.h"
#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Timer.h"

namespace {
constexpr DWORD kLoginRequestSize = 2048;
constexpr quint32 kLoginFunc = 100;
// The check call's stage that sends the request and waits for its answer.
constexpr int kWholeExchange = 0;
constexpr quint32 kGddmFunc = 1122;
constexpr quint32 kRiskFunc = 140;
constexpr int kHostFutures = 2;
constexpr int kHostHongKong = 3;
constexpr int kHostOption = 4;

int ErrCode(const QVariantMap& answer) { return answer.value(QLatin1String(kErrCode)).toInt(); }
QString ErrInfo(const QVariantMap& answer) { return answer.value(QLatin1String(kErrInfo)).toString(); }
std::string KeyData(const QVariantMap& answer) {
    const QVariant data = answer.value(QLatin1String(kKeyData));
    return data.typeId() == QMetaType::QByteArray ? data.toByteArray().toStdString() : data.toString().toStdString();
}

std::string LoginUtf8(const QString& text) { return text.toStdString(); }

QString Field(const IXCommon& rows, int id, int size = 256) {
    return QString::fromStdString(rows.GetItemValue2(id, false, kIXEncodingGB18030, size).value_or(std::string()));
}
int FieldInt(const IXCommon& rows, int id) { return Field(rows, id).toInt(); }
QString NotNull(const QString& text) { return text == QLatin1String("(null)") ? QString() : text; }
QString Named(const IXCommon& rows, const char* key, int size = 256) {
    return QString::fromStdString(rows.GetItemValue(key, false, kIXEncodingUTF8, size).value_or(std::string()));
}

QString DodAD(const IXCommon& request) { return QString::fromStdString(request.GetDodADStr().value_or(std::string())); }

// The fields every request of the login starts with: account, password,
// account type and account again.
void WriteAccountHead(IXCommon& request, const JYInputSave& input) {
    request.WriteInit("0", kLoginRequestSize);
    request.SetItemValue2(120, LoginUtf8(input.account()), false);
    request.SetItemValue2(134, LoginUtf8(input.password()), false);
    request.SetItemValue2(125, std::to_string(input.accoutType()), false);
    request.SetItemValue2(123, LoginUtf8(input.account()), false);
}

GDInfo ReadGD(const IXCommon& rows) {
    GDInfo gd;
    gd.setGddm(Field(rows, 123));
    gd.setGdmc(Field(rows, 124));
    gd.setZhlb(FieldInt(rows, 125));
    gd.setZjzh(NotNull(Field(rows, 121)));
    gd.setXwdm(NotNull(Field(rows, 173)));
    gd.setXyjyflag(FieldInt(rows, 281));
    gd.setReserved(NotNull(Field(rows, 1213)));
    return gd;
}

// Rows of a 5X answer: none when the text does not read.
bool LoadRows(IXCommon& rows, const QVariantMap& answer) { return rows.ReadInitHttp5XStr("0", KeyData(answer)); }

// The firm answered and refused.
bool Refused(const QVariantMap& answer) {
    if (TradeOutcomeOf(answer) != TradeOutcome::Answered) return false;
    IXCommon rows;
    return ErrCode(answer) != 0 || !LoadRows(rows, answer) || rows.GetReturnNo() != 0;
}

QString ReturnText(const IXCommon& rows) {
    return QString::fromStdString(rows.GetErrInfo(kIXEncodingGB18030).value_or(std::string()));
}
}  // namespace

KivTradeLoginSequence::KivTradeLoginSequence(KivJyCoreV2& core, KivTradeLoginBridge& bridge, KivTradeLoginForm& form,
                                             KivTradeLoginAlerts& alerts, CustomSetting* custom, Hooks hooks)
    : m_core(core), m_bridge(bridge), m_form(form), m_alerts(alerts), m_custom(custom), m_hooks(std::move(hooks)) {}

SessionCallParam KivTradeLoginSequence::Callback(std::function<void(const QVariant&, const QVariant&)> sel,
                                                 const QVariant& param) {
    SessionCallParam callBack;
    callBack.CallBackObj = this;
    callBack.Sel = std::move(sel);
    callBack.Param = param;
    return callBack;
}

void KivTradeLoginSequence::SetState(State state) {
    m_state = state;
    if (m_hooks.setBusy) m_hooks.setBusy(state != State::Idle);
}

std::shared_ptr<KivTC50ClientInfo> KivTradeLoginSequence::RecordOf(int sessionid) const {
    if (auto held = m_core.GetClientInfo(static_cast<std::int32_t>(sessionid))) return held;
    return m_client;
}

bool KivTradeLoginSequence::Loaded(const QVariantMap& answer, IXCommon& rows,
                                   const std::shared_ptr<KivTC50ClientInfo>& client, bool failLogin,
                                   const QString& emptyText) {
    QString text;
    if (ErrCode(answer) != 0) {
        // A session that logged in once logs in again on its next
        // connection: a step of that login whose answer the link lost is
        // left to it, as one that never went out is (FailUnsent).
        if (client && m_core.HaveThisClient(client->sessionid()) && TradeOutcomeOf(answer) != TradeOutcome::Answered)
            return false;
        text = ErrInfo(answer);
    } else if (!LoadRows(rows, answer) || rows.GetReturnNo() != 0) {
        text = ReturnText(rows);
        if (text.isEmpty()) text = emptyText;
    } else {
        return true;
    }
    if (failLogin) DoLoginFail(client);
    FailAlert(client.get(), text);
    return false;
}

void KivTradeLoginSequence::FailUnsent(const std::shared_ptr<KivTC50ClientInfo>& client, bool failLogin) {
    // A session that logged in once logs in again on its next connection: a
    // step of that login that did not go out (the link went down once more)
    // is left to it, as an answer saying so is.
    if (client && m_core.HaveThisClient(client->sessionid())) return;
    if (failLogin) DoLoginFail(client);
    FailAlert(client.get(), QStringLiteral("连接交易主站失败"));
}

void KivTradeLoginSequence::FailAlert(const KivTC50ClientInfo* client, const QString& text) {
    const auto firm = m_core.GetQSInfo(client ? client->qsid() : m_form.selectQsid);
    m_alerts.ShowAlert(KivLoginFailureAlert(firm ? firm->qstag() : QString(), text), {});
}

QString KivTradeLoginSequence::TerminalField(std::uint64_t qsid, int* field) {
    *field = m_bridge.GetMachFlag2() == 2 ? 1235 : 1292;
    return m_core.GetJY1292(qsid);
}

// ---- Start ----------------------------------------------------------------------

void KivTradeLoginSequence::toDoLogin(const QString& account, const QString& password, const QString& txpassword) {
    const auto firm = m_core.GetQSInfo(m_form.selectQsid);
    m_client = KivTC50ClientInfo::create();
    m_client->setQsid(firm ? firm->qsid() : m_form.selectQsid);
    JYInputSave input;
    input.setAccoutType(static_cast<std::int16_t>(m_form.selectAccountType));
    input.setAccount(account);
    input.setPassword(password);
    input.setTxpassword(txpassword);
    input.setHostType(static_cast<std::int16_t>(m_form.selectHostType));
    input.setVirtualbranchId(QString::number(m_form.m_kivvirtbranchid));
    m_client->setInputsave(input);

    if (m_core.IsClientLogined(input)) {
        if (m_hooks.startupMode && m_hooks.startupMode()) {
            // Logged in already while the start-up's window is still up (the
            // quote road has not let the user through yet): go on to the main
            // window rather than refuse the account.
            m_core.SetActiveClientInfo(m_client->qsid(), account, input.hostType(), input.accoutType(),
                                       input.virtualbranchId(), false);
            if (m_hooks.initHQPara) m_hooks.initHQPara();
            return;
        }
        if (m_core.canSameAcount) {
            m_core.SetActiveClientInfo(m_client->qsid(), account, input.hostType(), input.accoutType(),
                                       input.virtualbranchId(), false);
            if (m_hooks.leaveView) m_hooks.leaveView();
        } else {
            FailAlert(m_client.get(), QStringLiteral("此账号已登录！"));
        }
        return;
    }

    QString site;
    if (firm) {
        switch (m_form.selectHostType) {
            case 0: site = firm->ptjysite(); break;
            case 1: site = firm->xyjysite(); break;
            case 2: site = firm->qhjysite(); break;
            case 3: site = firm->ggjysite(); break;
            case 4: site = firm->qqjysite(); break;
            default: site = firm->mnjysite(); break;
        }
    }

    qint64 sessionid = 0;
    if (m_form.selectHostType == kHostOption) {
        sessionid = m_bridge.TPJYLogin_M(
            OptionStructName(firm ? firm->qsjc() : QString()), OptionLoginText(*m_client),
            Callback([this](const QVariant& answer, const QVariant&) { OnQQLogin(answer.toMap()); }, {}), site,
            QStringLiteral("QQSessionName"));
    } else {
        sessionid = m_bridge.TCJYConnectSession(
            Callback(
                [this](const QVariant& text, const QVariant& session) {
                    OnConnected(text, session.isValid() ? session.toInt() : m_client ? m_client->sessionid() : -1);
                },
                {}),
            site);
    }
    // A session that could not be made gets no connection callback: the
    // attempt ends here rather than wait for good.
    if (sessionid == 0) {
        SetState(State::Idle);
        FailAlert(m_client.get(), QStringLiteral("连接交易主站失败"));
        return;
    }
    m_client->setSessionid(static_cast<std::int32_t>(sessionid));
    SetState(State::Connecting);
}

// ---- Connection and function 100 -----------------------------------------------

void KivTradeLoginSequence::OnConnected(const QVariant& errorText, int sessionid) {
    if (errorText.isValid() && !errorText.isNull()) {
        if (m_core.HaveThisClient(sessionid)) return;
        m_bridge.TCJYSessionQuit(sessionid);
        SetState(State::Idle);
        FailAlert(m_client.get(), errorText.toString());
        return;
    }
    if (m_custom && m_custom->m_bjysslShake()) {
        const bool bSent = m_bridge.Call5xhSSLTouch(
            sessionid, Callback([this](const QVariant& answer,
                                       const QVariant& session) { OnSSLShake(answer.toMap(), session.toInt()); },
                                sessionid));
        if (!bSent) FailUnsent(RecordOf(sessionid), true);
        return;
    }
    Send100Login(RecordOf(sessionid), sessionid, 1);
}

void KivTradeLoginSequence::OnSSLShake(const QVariantMap& answer, int sessionid) {
    const auto client = RecordOf(sessionid);
    if (ErrCode(answer) != 0) {
        DoLoginFail(client);
        FailAlert(client.get(), ErrInfo(answer));
        return;
    }
    Send100Login(client, sessionid, 1);
}

QString KivTradeLoginSequence::LoginRequestText(const KivTC50ClientInfo& client, int sessionid) {
    const JYInputSave& input = *client.inputsave();
    IXCommon request;
    WriteAccountHead(request, input);
    request.SetItemValue2(1206, "39", false);
    if (m_core.HaveThisClient(sessionid)) request.SetItemValue2(1214, "1", false);
    int terminal = 1292;
    const QString info = TerminalField(client.qsid(), &terminal);
    request.SetItemValue2(terminal, LoginUtf8(info), false);
    if (!m_bundleVersion.isEmpty()) request.SetItemValue2(1203, LoginUtf8(m_bundleVersion), false);
    const QString txpassword = input.txpassword();
    if (!txpassword.isEmpty()) {
        request.SetItemValue2(1210, "1", false);
        request.SetItemValue2(138, LoginUtf8(txpassword), false);
    }
    request.SetItemValue2(1300, LoginUtf8(m_bundleVersion), false);
    request.AddEOL();
    request.SetEOR();
    return DodAD(request);
}

void KivTradeLoginSequence::Send100Login(const std::shared_ptr<KivTC50ClientInfo>& client, int sessionid, int stage) {
    if (!client) return;
    const JYInputSave& input = *client->inputsave();
    qint64 branch = m_bridge.UseMapFindYYBID(static_cast<qint64>(client->qsid()), input.account());
    if (branch < 0) branch = input.virtualbranchId().toInt();
    m_bridge.TCJYSetBranchID(static_cast<quint32>(branch), sessionid);
    m_bridge.TCJYSetCliType(QStringLiteral("39"), sessionid);
    m_state = State::LoggingIn;
    // The stage travels with the callback only: the login job runs its whole
    // exchange, since a transfer range cut to the handshake's first steps
    // would finish without the firm's answer rows.
    const bool bSent = m_bridge.TCJYCall5xHCheck(
        kLoginFunc, LoginRequestText(*client, sessionid), sessionid,
        Callback([this](const QVariant& answer, const QVariant& param) { OnLogin(answer.toMap(), param.toList()); },
                 QVariantList{sessionid, stage}),
        kWholeExchange);
    if (!bSent) FailUnsent(client, true);
}

void KivTradeLoginSequence::OnLogin(const QVariantMap& answer, const QVariantList& param) {
    const int sessionid = param.isEmpty() ? -1 : param.first().toInt();
    const auto client = RecordOf(sessionid);
    if (!client) return;
    if (m_core.HaveThisClient(sessionid)) {
        // Refused while a password change's answer is unknown: the firm
        // may hold the new password.
        if (Refused(answer) && KivJyCoreV2::TakePossiblePassword(*client)) {
            Send100Login(client, sessionid, param.value(1).toInt());
            return;
        }
    }
    IXCommon rows;
    if (!Loaded(answer, rows, client, true, QStringLiteral("ix未知错误"))) return;
    const bool tirb = m_custom && m_custom->m_qsjc() == QLatin1String("TIRB");
    QString noticeAccount, noticeName, notice293, notice149;
    const bool known = m_core.HaveThisClient(sessionid);
    std::shared_ptr<ZHInfo> khh;
    std::vector<std::shared_ptr<ZHInfo>> funds;
    int rowCount = 0;
    JYInputSave& input = *client->inputsave();
    for (bool more = rows.MoveToFirst(); more; more = rows.MoveNext()) {
        if (tirb && rowCount == 0) {
            noticeAccount = Field(rows, 120);
            noticeName = Field(rows, 122);
            notice293 = NotNull(Field(rows, 293));
            notice149 = NotNull(Field(rows, 149, 2048));
        }
        ++rowCount;
        auto zh = std::make_shared<ZHInfo>();
        zh->setAccount(Field(rows, 120));
        zh->setAccountname(Field(rows, 122));
        zh->setBranchId(Field(rows, 1212));
        zh->setWtfs(FieldInt(rows, 110));
        const QString mode = Field(rows, 166);
        zh->setBjwtfs(mode.isEmpty() ? -1 : mode.toInt());
        zh->setZhlb(FieldInt(rows, 125));
        zh->setKfsjjflag(FieldInt(rows, 411));
        zh->setKfsjjgtgsflag(FieldInt(rows, 443));
        zh->setXyjyflag(FieldInt(rows, 281));
        QString retinfo = Field(rows, 149, 2048);
        if (!known && !retinfo.isEmpty()) {
            retinfo.replace(QLatin1String("\\n"), QLatin1String("\n"));
            retinfo.replace(QLatin1String("\\t"), QLatin1String("\t"));
            retinfo.remove(QLatin1String("\\r"));
        }
        zh->setRetinfo(retinfo);
        zh->setKhqx(Field(rows, 1218));
        zh->setKhqxcode(Field(rows, 220));
        zh->setXyjytipinfo(Field(rows, 295));
        zh->setDffzcode(Field(rows, 299));
        zh->setDfkhcode(Field(rows, 298));
        zh->setParam(Field(rows, 1227));
        zh->setKhtype(Field(rows, 450));
        zh->setJcfxflag(FieldInt(rows, 1223));
        zh->setNojyflag(FieldInt(rows, 1224));
        zh->setFxparam(Field(rows, 1290));
        zh->setGetmaxflag(FieldInt(rows, 214));
        zh->setVipflag(FieldInt(rows, 1216));
        zh->setLoginretparam(Field(rows, 1291));
        zh->setQqflag(FieldInt(rows, 275));
        zh->setFuncver(Field(rows, 1299));
        zh->setOtcflag(Field(rows, 276));
        zh->setLimitmode(Field(rows, 1243));
        zh->setReserved(Field(rows, 1213));
        input.setHostType(static_cast<std::int16_t>(zh->xyjyflag()));
        client->setIsPopJYMMYZ(Field(rows, 1210) == QLatin1String("0"));
        client->setIsMustYGMM(Field(rows, 1232) == QLatin1String("1"));
        if (zh->zhlb() == 9) khh = zh;
        else funds.push_back(zh);
    }
    if (khh) client->setKhh(*khh);
    if (!client->khh()) client->setKhh(ZHInfo());
    client->subzjzhList().clear();
    if (funds.empty()) {
        ZHInfo main = *client->khh();
        main.setZhlb(8);
        client->setMainzjzh(main);
    } else if (funds.size() == 1) {
        client->setMainzjzh(*funds.front());
        if (rowCount == 1) {
            ZHInfo customer = *funds.front();
            customer.setZhlb(9);
            client->setKhh(customer);
        }
    } else {
        const int first = funds.front()->nojyflag();
        const bool same =
            std::all_of(funds.begin(), funds.end(), [first](const auto& zh) { return zh->nojyflag() == first; });
        if (same) {
            client->setMainzjzh(*funds.front());
            client->subzjzhList().assign(funds.begin() + 1, funds.end());
        } else {
            for (const auto& zh : funds) {
                if (zh->nojyflag() != 0) client->subzjzhList().push_back(zh);
                else client->setMainzjzh(*zh);
            }
        }
    }

    const ZHInfo& customer = *client->khh();
    m_bridge.TCJYLoginSuccess(customer.account(), customer.account(), customer.branchId(),
                              static_cast<quint32>(client->qsid()), sessionid);
    m_bridge.TCJYSetBranchID(static_cast<quint32>(customer.branchId().toInt()), sessionid);
    if (known) m_core.OnSessionBack(sessionid);
    if (input.hostType() == kHostFutures || input.hostType() == kHostHongKong) {
        if (m_core.AddClient(*client)) DoLoginOK(m_core.GetClientInfo(sessionid));
        else if (!known) SetState(State::Idle);
    } else {
        FetchGDDM(sessionid);
    }
    if (tirb) {
        auto& centre = kiv::platform::NotificationCenter::defaultCenter();
        const QString head = QStringLiteral("登录账户: %1  %2\n\n").arg(noticeAccount, noticeName);
        if (!notice293.isEmpty())
            centre.postNotification(QString::fromLatin1(kiv::notifications::MSG_POPUP_INFO), head + notice293);
        if (!notice149.isEmpty())
            centre.postNotification(QString::fromLatin1(kiv::notifications::MSG_POPUP_INFO), head + notice149);
    }
}

// ---- Shareholder codes ----------------------------------------------------------

QString KivTradeLoginSequence::GDDMRequestText(const KivTC50ClientInfo& client, bool other) {
    const JYInputSave& input = *client.inputsave();
    IXCommon request;
    WriteAccountHead(request, input);
    int terminal = 1292;
    const QString info = TerminalField(client.qsid(), &terminal);
    request.SetItemValue2(terminal, LoginUtf8(info), false);
    request.SetItemValue2(110, std::to_string(client.khh() ? client.khh()->wtfs() : 0), false);
    if (other) request.SetItemValue2(361, "1", false);
    request.AddEOL();
    request.SetEOR();
    return DodAD(request);
}

void KivTradeLoginSequence::FetchGDDM(int sessionid) {
    const auto client = RecordOf(sessionid);
    if (!client) return;
    m_state = State::ReadingCodes;
    const bool bSent = m_bridge.TCJYCall5xHJob(
        kGddmFunc, GDDMRequestText(*client, false), sessionid,
        Callback([this](const QVariant& answer, const QVariant& session) { OnGDDM(answer.toMap(), session.toInt()); },
                 sessionid));
    if (!bSent) FailUnsent(client, true);
}

void KivTradeLoginSequence::OnGDDM(const QVariantMap& answer, int sessionid) {
    const auto client = RecordOf(sessionid);
    if (!client) return;
    IXCommon rows;
    if (!Loaded(answer, rows, client, true)) return;
    KivTC50ClientInfo::GDList codes;
    for (bool more = rows.MoveToFirst(); more; more = rows.MoveNext()) codes.push_back(ReadGD(rows).copy());
    if (!codes.empty()) client->gdinfoList() = std::move(codes);
    if (m_custom && m_custom->JyFxcp_gnflag() != 0) FetchFxcp(client);
    else Complete(client);
}

void KivTradeLoginSequence::FetchOtherGDDM(int sessionid) {
    const auto client = RecordOf(sessionid);
    if (!client) return;
    const bool bSent = m_bridge.TCJYCall5xHJob(
        kGddmFunc, GDDMRequestText(*client, true), sessionid,
        Callback(
            [this](const QVariant& answer, const QVariant& session) { OnOtherGDDM(answer.toMap(), session.toInt()); },
            sessionid));
    // After the login: as a failed answer, only the alert.
    if (!bSent) FailUnsent(client, false);
}

void KivTradeLoginSequence::OnOtherGDDM(const QVariantMap& answer, int sessionid) {
    const auto client = RecordOf(sessionid);
    if (!client) return;
    // After the login: a failure only shows the alert.
    IXCommon rows;
    if (!Loaded(answer, rows, client, false)) return;
    KivTC50ClientInfo::GDList codes;
    for (bool more = rows.MoveToFirst(); more; more = rows.MoveNext()) {
        const GDInfo gd = ReadGD(rows);
        if (gd.zhlb() == 40 || gd.zhlb() == 41) codes.push_back(gd.copy());
    }
    if (!codes.empty()) client->othergdinfoList() = std::move(codes);
}

// ---- Completion -----------------------------------------------------------------

void KivTradeLoginSequence::Complete(const std::shared_ptr<KivTC50ClientInfo>& client) {
    const int sessionid = client->sessionid();
    if (m_core.AddClient(*client)) DoLoginOK(m_core.GetClientInfo(sessionid));
    else if (m_state != State::Idle && client == m_client) SetState(State::Idle);
    if (m_core.isOtherGDCX) FetchOtherGDDM(sessionid);
}

void KivTradeLoginSequence::DoLoginOK(const std::shared_ptr<KivTC50ClientInfo>& added) {
    std::shared_ptr<KivTC50ClientInfo> client = added ? added : m_client;
    if (!client) return;
    SetState(State::Idle);
    if (m_custom && m_custom->m_bsavejyzh()) m_core.AddHistAccountInfo(*client);
    const JYInputSave& input = *client->inputsave();
    m_core.SetActiveClientInfo(client->qsid(), input.account(), input.hostType(), input.accoutType(),
                               input.virtualbranchId(), false);
    if ((input.hostType() == 0 && m_core.jyFxcpFlag != 0) || (input.hostType() == 1 && m_core.jyFxcpFlag >= 2)) {
        if (auto stored = m_core.GetClientInfo(client->sessionid())) {
            stored->FetchFXCPflag(m_core.sessionmgrPro());
            client = stored;
        }
    }
    if (m_hooks.clearEntries) m_hooks.clearEntries();
    m_form.SetShowYZM(false);
    m_form.initTableData();
    const bool option = input.hostType() == kHostOption;
    if (option) {
        if (m_hooks.onOptionLoginOK) m_hooks.onOptionLoginOK();
    } else if (m_hooks.onLoginOK) {
        m_hooks.onLoginOK(client->mainzjzh() ? client->mainzjzh()->xyjyflag() : 0);
    }
    SendLoginOKMsg(*client);
    if (option) OptionNotice(*client);
    if (m_hooks.startupMode && m_hooks.startupMode() && m_hooks.initHQPara) m_hooks.initHQPara();
}

void KivTradeLoginSequence::OptionNotice(const KivTC50ClientInfo& client) {
    const auto firm = m_core.GetQSInfo(client.qsid());
    m_alerts.ShowAlert(KivLoginOptionNotice(firm ? firm->qstag() : QString(), client.inputsave()->account()), {});
}

void KivTradeLoginSequence::DoLoginFail(const std::shared_ptr<KivTC50ClientInfo>& client) {
    if (m_hooks.clearEntries) m_hooks.clearEntries();
    if (client) m_core.QuitClient(*client, false);
    SetState(State::Idle);
    m_cpflag = false;
    m_form.SetShowYZM(true);
    m_form.initTableData();
}

void KivTradeLoginSequence::SendLoginOKMsg(const KivTC50ClientInfo& client) {
    QVariantMap info;
    const JYInputSave& input = *client.inputsave();
    if (client.khh() && !client.khh()->account().isEmpty()) info.insert(QStringLiteral("KHH"), client.khh()->account());
    if (client.khh() && !client.khh()->accountname().isEmpty())
        info.insert(QStringLiteral("Name"), client.khh()->accountname());
    if (client.mainzjzh() && !client.mainzjzh()->account().isEmpty()) {
        QStringList accounts{client.mainzjzh()->account()};
        for (const auto& sub : client.subzjzh())
            if (sub) accounts << sub->account();
        info.insert(QStringLiteral("ZJZH"), accounts);
    }
    info.insert(QStringLiteral("HostType"), QString::number(input.hostType()));
    info.insert(QStringLiteral("SessionID"), QString::number(client.sessionid()));
    info.insert(QStringLiteral("QSID"), QString::number(client.qsid()));
    info.insert(QStringLiteral("AccontType"), QString::number(input.accoutType()));
    if (!input.virtualbranchId().isEmpty()) info.insert(QStringLiteral("BranchID"), input.virtualbranchId());
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::MSG_LOGIN_OK), QVariant(), info);
}

// ---- Risk assessment ------------------------------------------------------------

QString KivTradeLoginSequence::FxcpRequestText(const KivTC50ClientInfo& client) {
    const JYInputSave& input = *client.inputsave();
    IXCommon request;
    WriteAccountHead(request, input);
    if (client.qsid() == 24) request.SetItemValue2(113, "42", false);
    else request.SetItemValue2(234, "6", false);
    request.AddEOL();
    request.SetEOR();
    return DodAD(request);
}

void KivTradeLoginSequence::FetchFxcp(const std::shared_ptr<KivTC50ClientInfo>& given) {
    const auto client = given ? given : m_client;
    if (!client) return;
    const int sessionid = client->sessionid();
    m_state = State::ReadingAssessment;
    const bool bSent = m_bridge.TCJYCall5xHJob(
        kRiskFunc, FxcpRequestText(*client), sessionid,
        Callback([this](const QVariant& answer, const QVariant& session) { OnFxcp(answer.toMap(), session.toInt()); },
                 sessionid));
    if (!bSent) FailUnsent(client, true);
}

void KivTradeLoginSequence::OnFxcp(const QVariantMap& answer, int sessionid) {
    const auto client = RecordOf(sessionid);
    if (!client) return;
    if (ErrCode(answer) != 0) {
        DoLoginFail(client);
        FailAlert(client.get(), ErrInfo(answer));
        return;
    }
    // An answer without rows leaves the state unknown (-1).
    IXCommon rows;
    const bool loaded = LoadRows(rows, answer);
    if (loaded && rows.GetReturnNo() != 0) {
        DoLoginFail(client);
        FailAlert(client.get(), ErrInfo(answer));
        return;
    }
    int state = -1;
    if (loaded && rows.MoveToFirst()) {
        state = FieldInt(rows, 1223);
        client->setM_straxinfo(Field(rows, 149));
    }
    const QString text = client->m_straxinfo();
    if (client->qsid() == 18 && (state == 0 || state == 3 || state == 8)) {
        KivLoginAlert alert;
        alert.style = KivLoginAlert::Style::Informational;
        alert.messageText = QStringLiteral("提示");
        alert.informativeText = QString(text).replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
        alert.buttons = {QStringLiteral("开始评测")};
        if (state == 8) alert.buttons << QStringLiteral("稍后评测");
        m_state = State::WaitingForAssessment;
        m_cpflag = true;
        m_alerts.ShowAlert(alert, [guard = QPointer<KivTradeLoginSequence>(this), client, answer](int response) {
            if (!guard) return;
            if (response == 1001) {
                guard->m_cpflag = false;
                guard->Complete(client);
                return;
            }
            kiv::platform::NotificationCenter::defaultCenter().postNotification(
                QString::fromLatin1(kiv::notifications::MSG_FXCP_START), QVariant(), answer);
            guard->StartCp();
        });
        return;
    }
    if (state == 3 && !text.isEmpty()) {
        KivLoginAlert alert;
        alert.style = KivLoginAlert::Style::Informational;
        alert.messageText = QStringLiteral("提示");
        alert.informativeText = text;
        alert.buttons = {QStringLiteral("确定")};
        ShowTaggedAlert(alert, 8);
    }
    Complete(client);
}

void KivTradeLoginSequence::ShowTaggedAlert(const KivLoginAlert& alert, int tag) {
    m_alertFlag = true;
    m_alerts.ShowAlert(alert, [guard = QPointer<KivTradeLoginSequence>(this), tag](int response) {
        if (guard) guard->handleResult(response == 1000 ? 1 : 0, tag);
    });
}

void KivTradeLoginSequence::StartCp() {
    m_bridge.SetVolqFxcpflag(true);
    if (m_hooks.loginTP) m_hooks.loginTP();
    m_cpflag = true;
    m_state = State::WaitingForAssessment;
    // Without an assessment window the login stays held, as while one is
    // open.
    KivLoginSDXWindowDoor* window = m_sdxWindow ? m_sdxWindow : RegisteredLoginSDXWindow();
    if (window && m_client) {
        window->Open(m_client, [guard = QPointer<KivTradeLoginSequence>(this)](const QVariantMap& msg) {
            if (guard) guard->OnPushVC(msg);
        });
    }
}

void KivTradeLoginSequence::OnPushVC(const QVariantMap& msg) {
    const QString type = msg.value(QStringLiteral("MSGTYPE")).toString();
    if (type != QLatin1String("kivSDXCheckOK") && type != QLatin1String("kivSDXCheckErr")) return;
    m_cpflag = false;
    if (type == QLatin1String("kivSDXCheckOK")) {
        if (m_client) Complete(m_client);
    } else if (m_hooks.leaveView) {
        m_hooks.leaveView();
    }
}

void KivTradeLoginSequence::handleResult(int result, int tag) {
    if (result == 0) {
        if (m_custom && m_custom->m_qsjc() == QLatin1String("VOLQ") && !m_fastTradeHost.isEmpty() && m_openUrl)
            m_openUrl(m_fastTradeHost + QStringLiteral("/newsite/businesshall/fastTrade.jsp"));
    } else if (result == 1) {
        kiv::platform::runAfter(this, std::chrono::milliseconds(100),
                                [this, tag] { dealErrorFocus(QString::number(tag)); });
    }
    m_alertFlag = false;
}

void KivTradeLoginSequence::dealErrorFocus(const QString& tag) {
    if (tag == QLatin1String("10") && m_hooks.leaveView) m_hooks.leaveView();
}

// ---- Option login ---------------------------------------------------------------

QString KivTradeLoginSequence::OptionStructName(const QString& qsjc) {
    return QStringLiteral("option_%1:login").arg(qsjc.toLower());
}

QString KivTradeLoginSequence::OptionLoginText(const KivTC50ClientInfo& client) {
    const JYInputSave& input = *client.inputsave();
    const auto firm = m_core.GetQSInfo(client.qsid());
    IXCommon request;
    request.WriteInit(LoginUtf8(OptionStructName(firm ? firm->qsjc() : QString())), kLoginRequestSize);
    request.SetItemValue("@MMAC", LoginUtf8(m_core.GetJY1292(client.qsid())), false);
    request.SetItemValue("user_id", LoginUtf8(input.account()), false);
    request.SetItemValue("user_password", LoginUtf8(input.password()), true);
    request.SetItemValue("user_param", "", false);
    request.SetItemValue("broker_id", LoginUtf8(m_form.selectBranchID), false);
    request.SetItemValue("user_type", std::to_string(m_form.selectAccountType), false);
    request.SetItemValue("user_token", "", false);
    request.SetItemValue("token_type", "0", false);
    request.SetItemValue("other_password", "", true);
    request.SetItemValue("login_session", "", false);
    request.SetItemValue("ip_address", "", false);
    request.SetItemValue("mac_address", "", false);
    request.AddEOL();
    request.SetEOR();
    std::string ix = request.GetIXStr(kIXEncodingUTF8).value_or(std::string());
    while (!ix.empty() && ix.back() == '\0') ix.pop_back();
    return QString::fromStdString(ix);
}

void KivTradeLoginSequence::OnQQLogin(const QVariantMap& answer) {
    const int sessionid = answer.value(QStringLiteral("KEY_SESSIONID")).toInt();
    const auto client = RecordOf(sessionid);
    if (!client) return;
    if (answer.contains(QStringLiteral("CON_ERR")) || ErrCode(answer) != 0) {
        DoLoginFail(client);
        FailAlert(client.get(), ErrInfo(answer));
        return;
    }
    IXCommon rows(m_bridge.FieldCaches(), sessionid);
    const bool loaded = rows.ReadInitIXStr("101", KeyData(answer));
    client->gdinfoList().clear();
    client->subzjzhList().clear();
    if (!loaded || rows.GetReturnNo() != 0) {
        // The bridge hands the platform's GBK answer over as UTF-8 text.
        const QString text = QString::fromStdString(rows.GetErrInfo(kIXEncodingUTF8).value_or(""));
        DoLoginFail(client);
        FailAlert(client.get(), text);
        return;
    }
    bool mainSet = false;
    for (bool more = rows.MoveToFirst(); more; more = rows.MoveNext()) {
        const int type = Named(rows, "account_type").toInt();
        if (type == 9 || type == 8) {
            ZHInfo zh;
            zh.setAccount(Named(rows, "account_id"));
            zh.setAccountname(Named(rows, "account_name"));
            zh.setBranchId(Named(rows, "broker_id"));
            zh.setParam(Named(rows, "account_param", 512));
            zh.setZhlb(type);
            if (type == 9) {
                client->setKhh(zh);
            } else if (!mainSet) {
                client->setMainzjzh(zh);
                mainSet = true;
            } else {
                client->subzjzhList().push_back(zh.copy());
            }
        } else if (type == 42 || type == 37) {
            GDInfo gd;
            gd.setGddm(Named(rows, "account_id"));
            gd.setXwdm(NotNull(Named(rows, "trade_unit")));
            gd.setReserved(NotNull(Named(rows, "exchange_id")));
            gd.setZhlb(gd.reserved().toInt());
            client->gdinfoList().push_back(gd.copy());
        } else if (type == 30) {
            ZHInfo bank;
            bank.setAccount(Named(rows, "account_id"));
            bank.setAccountname(Named(rows, "bank_name"));
            bank.setBranchId(Named(rows, "bank_id"));
            bank.setZhlb(30);
            client->subzjzhList().push_back(bank.copy());
        }
    }
    if (!client->khh()) client->setKhh(ZHInfo());
    if (!client->mainzjzh()) client->setMainzjzh(ZHInfo());
    if (m_core.AddClient(*client)) DoLoginOK(m_core.GetClientInfo(sessionid));
    else SetState(State::Idle);
}

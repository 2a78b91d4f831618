/*
 * Carries the order form's requests out of the model and brings the answers back. A trading
 * request is turned into a record, serialised and sent on the account's session, with secrets
 * overwritten along the way; a quote request goes out as a redirect job on the quote session. Both
 * kinds of answer end in the handlers given to setAnswerHandlers. The free functions do the
 * sending and alerting for screens in general, and guard their callbacks with the lifetime of an
 * owner object.
 */
#include "trade/screens/order_form/OrderFormLinks.h"

#include <string>

#include <QPointer>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "feature/ixstring.h"
#include "feature/ixwrapper.h"
#include "quote/core/KivCore.h"
#include "quote/core/KivZXGManager.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_form/OrderFormModel.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// Overwrites a text that held a secret before it is let go.
void wipe(std::string& text) {
    // Filling at the unchanged length writes over the old characters; after clear the length would
    // be 0 and there would be nothing left to fill.
    text.assign(text.size(), '\0');
    text.clear();
}

void wipe(QString& text) { WipeSecret(text); }

}  // namespace

// The form and the core are held by reference and must outlive the links. The client is read from
// the form at each request, so a change of account takes effect with the next one.
OrderFormLinks::OrderFormLinks(const OrderFormModel& form, KivJyCoreV2& core, const KivCore* quotes,
                               SessionMgrBridge* quoteSession)
    : m_form(form), m_core(core), m_quotes(quotes), m_quoteSession(quoteSession) {}

// Both handlers are replaced together; an empty one means its answers are dropped without notice.
void OrderFormLinks::setAnswerHandlers(TradeAnswer trade, QuoteAnswer quote) {
    m_tradeAnswer = std::move(trade);
    m_quoteAnswer = std::move(quote);
}

bool SendTradeRequest(KivJyCoreV2& core, const std::shared_ptr<KivTC50ClientInfo>& client,
                      const OrderFormRequest& request, QObject* receiver,
                      std::function<void(const QVariantMap& answer, const QString& param)> answer) {
    SessionMgrProtocol* session = core.sessionmgrPro();
    // Checked before any field is copied, so no secret is unpacked for a request that cannot go
    // out.
    if (!client || !session) return false;
    std::unique_ptr<IXCommon> record = core.Create5XCommon(client->sessionid());
    if (!record) return false;
    for (const OrderFormField& f : request.fields) {
        std::string value = f.value.toStdString();
        if (f.secure) {
            // The request reaches the firm as GBK text: an enciphered value is
            // enciphered as GBK too, so that it deciphers to what the same
            // text gives in a plain field (a password typed at the login).
            bool bWhole = false;
            std::string gbk = IXUtf8ToGbk(value, &bWhole);
            wipe(value);
            // The swap leaves the GBK bytes in value and the emptied string in gbk, so a single
            // wipe after SetItemValue2 covers the remaining clear copy.
            value.swap(gbk);
            if (!bWhole) {
                wipe(value);
                return false;
            }
        }
        record->SetItemValue2(f.id, value, f.secure);
        if (f.secure) wipe(value);
    }
    // The record is closed before its text is read, so every field must be set by this point.
    record->AddEOL();
    record->SetEOR();
    std::optional<std::string> text = record->GetDodADStr();
    record.reset();
    if (!text) return false;
    QString data = QString::fromStdString(*text);
    wipe(*text);
    SessionCallParam callBack;
    callBack.CallBackObj = receiver;
    callBack.Param = request.param;
    // A reply that holds no map arrives as an empty one, and request.param travels along so the
    // receiver can tell its requests apart.
    callBack.Sel = [answer = std::move(answer)](const QVariant& reply, const QVariant& param) {
        if (answer) answer(reply.toMap(), param.toString());
    };
    // The result is kept in a variable so that the text is wiped whether or not the call
    // succeeded.
    const bool sent =
        session->TCJYCall5xHJob(static_cast<quint32>(request.function), data, client->sessionid(), callBack);
    wipe(data);
    return sent;
}

bool SendScreenRequest(OrderFormTradeLink* link, KivJyCoreV2* core, const std::shared_ptr<KivTC50ClientInfo>& client,
                       const OrderFormRequest& request, QObject* receiver,
                       std::function<void(const QVariantMap& answer, const QString& param)> answer) {
    // On this road neither receiver nor answer is used: a link that is set has to deliver its
    // replies its own way.
    if (link) return link->TCJYCall5xHJob(request);
    if (!core) return false;
    return SendTradeRequest(*core, client, request, receiver,
                            [guard = QPointer<QObject>(receiver), answer = std::move(answer)](const QVariantMap& reply,
                                                                                              const QString& param) {
                                if (guard && answer) answer(reply, param);
                            });
}

// Matches the cause that PresentAlert copies into each request.
void OrderFormAlertSink::dismissAlerts(const QString& cause) {
    kiv::platform::AlertPresenter::current().dismiss(cause);
}

void PresentAlert(const OrderFormAlert& alert, QObject* owner, std::function<void(int response)> answered) {
    kiv::platform::AlertRequest request;
    request.style = alert.icon == AlertIcon::Information ? kiv::platform::AlertRequest::Style::Informational
                                                         : kiv::platform::AlertRequest::Style::Warning;
    request.messageText = alert.title;
    request.informativeText = alert.text;
    request.buttons = alert.buttons;
    request.tag = alert.tag;
    request.cause = alert.cause;
    QPointer<QObject> guard(owner);
    kiv::platform::AlertPresenter::current().present(request, [guard, answered = std::move(answered)](int response) {
        if (guard && answered) answered(response);
    });
}

bool OrderFormLinks::TCJYCall5xHJob(const OrderFormRequest& request) {
    return SendTradeRequest(m_core, m_form.client(), request, this,
                            [this](const QVariantMap& answer, const QString& param) {
                                // The handler is looked up when the answer arrives, so one set
                                // after the request was sent is still used.
                                if (m_tradeAnswer) m_tradeAnswer(answer, param);
                            });
}

std::shared_ptr<ScStrucInfo> OrderFormLinks::GetScStructInfo(const QString& code, int setcode) {
    return m_core.GetScStructInfo(code.toUtf8().constData(), setcode);
}

QString OrderFormLinks::GetBreedTypeStr2(int setcode, const QString& code) {
    return m_quotes ? m_quotes->GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code) : QString();
}

bool OrderFormLinks::GetGgL2Hqflag() { return m_quotes && m_quotes->GetGgL2Hqflag(); }

int OrderFormLinks::getMarketTypeFromSetCode(int setcode) {
    return KivCore::getMarketTypeFromSetCode(static_cast<std::int16_t>(setcode));
}

bool OrderFormLinks::IsCurClient() {
    const std::shared_ptr<KivTC50ClientInfo>& client = m_form.client();
    // Without the test for null, a form with no account would equal a core with no active one.
    return client && m_core.GetActiveClientInfo(m_form.m_nhostype) == client;
}

float OrderFormLinks::GetTPPrice(const QString& name, const QString& code, int setcode, float close, bool up,
                                 int xsflag) {
    return KivCore::GetTPPrice(name, code, static_cast<std::int16_t>(setcode), close, up ? 1 : 0, xsflag);
}

void OrderFormLinks::CallRedirectJob(int request, int target, const QByteArray& data) {
    SessionCallParam callBack;
    callBack.CallBackObj = this;
    callBack.Sel = [this](const QVariant& answer, const QVariant&) {
        if (m_quoteAnswer) m_quoteAnswer(answer.toMap());
    };
    // With no quote session, or a result of 0, the failure answer below runs inside this very
    // call, so the caller's state must be ready for it before it asks.
    const bool sent =
        m_quoteSession && m_quoteSession->CallRedirectJob(static_cast<quint32>(request), static_cast<quint32>(target),
                                                          0, data, HQCacheReqParam{}, false, 0, callBack) != 0;
    // A snapshot that could not be asked counts as a failed one, so the
    // form goes on with the trading server's look-up.
    if (!sent && m_quoteAnswer)
        m_quoteAnswer(
            {{QString::fromLatin1(kErrCode), -1}, {QString::fromLatin1(kErrInfo), QStringLiteral("行情未连接")}});
}

void OrderFormLinks::AddZXG(const QString& code, int setcode, const QString& name, const QString& groupName) {
    // Without a quote session the security is silently not added.
    if (m_quoteSession) KivZXGManager::AddZXG(ZXGSessionOf(m_quoteSession), code, setcode, name, groupName);
}

// The time-share host's requests and the handlers of their answers.
#include "quote/screens/KivZstView.h"

#include "quote/panels/PanelCore.h"
#include "quote/screens/ZstHostCodec.h"
#include "ui/common/HqResultData.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace kiv::screens {

namespace {

using AnswerFlag = ZstHostChart::Flag;

// Carries the requested date through the callback parameter to OnHQZstRecive, which reads a
// missing entry as 0, the current day's chart.
const QString kCustomDate = QStringLiteral("CUSTOM_DATE");

// An answer that carries no body: an error, nothing at all, or no data.
bool noBody(const QVariantMap& answer) {
    // A missing ERR_CODE converts to 0 and so does not count as an error; the empty KEY_DATA test
    // catches such an answer.
    return answer.isEmpty() || answer.value(QStringLiteral("ERR_CODE")).toInt() != 0 ||
           answer.value(QStringLiteral("KEY_DATA")).toByteArray().isEmpty();
}

bool failed(const QVariantMap& answer) {
    // Unlike noBody, this lets an empty KEY_DATA pass, leaving it to ParseJhjjAnswer to accept or
    // refuse.
    return answer.isEmpty() || answer.value(QStringLiteral("ERR_CODE")).toInt() != 0;
}

}  // namespace

SessionCallParam KivZstView::callBack(void (KivZstView::*handler)(const QVariantMap&, const QVariant&),
                                      const QVariant& param) {
    SessionCallParam record;
    record.CallBackObj = this;
    // The parameter comes back as the handler's option. Requests can overlap, so each answer must
    // bring its own security along instead of relying on the one shown when it arrives.
    record.Param = param;
    // The lambda captures this guarded pointer, not this, so a late call finds null and does
    // nothing.
    QPointer<KivZstView> self(this);
    record.Sel = [self, handler](const QVariant& answer, const QVariant& option) {
        if (self) (self.data()->*handler)(answer.toMap(), option);
    };
    return record;
}

std::int16_t KivZstView::writtenMarket(int setcode) const {
    const CustomSetting* custom = m_SDKDelegate ? m_SDKDelegate->GetCustomSetting() : nullptr;
    // Without a session or settings both switches are passed as false.
    return ZstWrittenMarket(setcode, m_SDKDelegate && m_SDKDelegate->GetGgL2Hqflag(), custom && custom->btirbflag());
}

void KivZstView::send(std::uint16_t funcId, std::int16_t written, QByteArray body, SessionCallParam record) {
    const CustomSetting* custom = m_SDKDelegate ? m_SDKDelegate->GetCustomSetting() : nullptr;
    kiv::panels::PanelRequest request;
    request.nFuncID = funcId;
    // The target depends on m_level2, so the fetch methods call ResetL2flag before they send.
    request.nTarget = ZstTarget(written, m_level2, custom && custom->btirbflag());
    request.data = std::move(body);
    request.callBack = std::move(record);
    m_send(request);
}

void KivZstView::ResetL2flag(std::int16_t setcode, const QString& code) {
    if (!m_SDKDelegate) return;
    const QString breed = m_SDKDelegate->GetBreedTypeStr2(setcode, code);
    const auto parmsFlag = [this](QVariantMap request) {
        const std::optional<QVariantMap> answer = m_SDKDelegate->GetParms(request);
        // No answer, or one without RESULT, counts as no level 2.
        return answer && answer->value(QStringLiteral("RESULT")).toInt() != 0;
    };
    // The breed is tested before the market number, so market 74 is looked at just for breeds
    // outside these two groups.
    if (breed == QLatin1String("HKGG") || breed == QLatin1String("HKQZ")) {
        m_level2 = m_SDKDelegate->GetGgL2Hqflag();
    } else if (breed == QLatin1String("AGG") || breed == QLatin1String("BGG") || breed == QLatin1String("KCB")) {
        m_level2 = parmsFlag({{QStringLiteral("MSGTYPE"), QStringLiteral("GETL2HQFLAG")},
                              {QStringLiteral("SETCODE"), static_cast<int>(setcode)}});
    } else if (setcode == 74) {
        m_level2 = parmsFlag({{QStringLiteral("MSGTYPE"), QStringLiteral("GETMGL2HQFLAG")}});
    }
}

void KivZstView::FetchZstInfo(std::uint32_t date, const QVariantMap& secu) {
    const QString code = secu.value(QStringLiteral("ZQCODE")).toString();
    if (code.isEmpty()) return;
    const std::int16_t written = writtenMarket(secu.value(QStringLiteral("ZQSETCODE")).toInt());
    ResetL2flag(written, code);
    QVariantMap param = secu;
    // param keeps the security's own ZQSETCODE, not the written market. isCurrent compares that
    // value, so storing the written one would make answers look foreign wherever the two differ.
    param.insert(kCustomDate, static_cast<qlonglong>(date));
    send(kZstFuncID, written, BuildZstRequest(written, code, date), callBack(&KivZstView::OnHQZstRecive, param));
}

void KivZstView::FetchJhjjInfo(const QVariantMap& secu) {
    const QString code = secu.value(QStringLiteral("ZQCODE")).toString();
    if (code.isEmpty()) return;
    const std::int16_t written = writtenMarket(secu.value(QStringLiteral("ZQSETCODE")).toInt());
    ResetL2flag(written, code);
    // No date travels with this request; the minutes that follow its answer are asked for with
    // date 0.
    send(kJhjjFuncID, written, BuildJhjjRequest(written, code), callBack(&KivZstView::OnJhjjRecive, secu));
}

void KivZstView::FetchZstInfo5(const QVariantMap& secu) {
    // Five-day mode ends history mode, even if the code turns out empty. From here SetHisDate
    // stores 0 and the arrows are no longer passed on.
    m_ezst->setFlag(AnswerFlag::bhisflag, false);
    const QString code = secu.value(QStringLiteral("ZQCODE")).toString();
    if (code.isEmpty()) return;
    const std::int16_t written = writtenMarket(secu.value(QStringLiteral("ZQSETCODE")).toInt());
    ResetL2flag(written, code);
    send(kZst5FuncID, written, BuildZst5Request(written, code), callBack(&KivZstView::OnHQ5ZstRecive, secu));
}

bool KivZstView::chartVisible() const {
    QWidget* chart = m_ezst->widget();
    // Visibility here means alpha, not Qt's own visible state; a chart without a widget counts as
    // hidden.
    return chart && kiv::platform::alphaValue(chart) != 0;
}

bool KivZstView::isCurrent(const QVariantMap& secu) const {
    // The market is compared with the one in m_secu, not with m_market, which the quote look-up
    // may replace. If the security came with -1 and the look-up found 1, its answers still carry
    // -1 and still match.
    return m_secu && secu.value(QStringLiteral("ZQCODE")).toString() == m_code &&
           secu.value(QStringLiteral("ZQSETCODE")).toInt() == m_secu->value(QStringLiteral("ZQSETCODE")).toInt();
}

void KivZstView::dropSeriesOfAnother(const QVariantMap& secu) {
    if (!isCurrent(secu)) return;
    std::pair<QString, int> wanted{m_code, secu.value(QStringLiteral("ZQSETCODE")).toInt()};
    // The chart already holds this security, so one failed refresh does not wipe its minutes.
    if (m_seriesOf == wanted) return;
    EKivSinHqInfo none;
    none.setcode = wanted.second;
    none.gpcode = m_code;
    none.gpname = m_name;
    // Recorded even though the series is empty. After a switch from A to B, B's first empty answer
    // clears A's minutes and stores B here; the next one returns at the check above.
    m_seriesOf = std::move(wanted);
    // The empty series must go in through the call that fits the chart's present period.
    if (m_ezst->flag(AnswerFlag::bduorzst)) {
        m_ezst->show5Minute({}, kiv::charts::mp_5zst_ans{}, none);
    } else {
        m_ezst->showMinute({}, none);
    }
}

void KivZstView::OnHQZstRecive(const QVariantMap& answer, const QVariant& option) {
    const QVariantMap param = option.toMap();
    // An answer for a security no longer shown must neither draw nor clear anything.
    if (!isCurrent(param)) return;
    const std::optional<ZstAnswer> parsed =
        noBody(answer) ? std::nullopt : ParseZstAnswer(answer.value(QStringLiteral("KEY_DATA")).toByteArray(), param);
    if (!parsed) {
        dropSeriesOfAnother(param);
        return;
    }
    // Set just when minutes really arrived, since dropSeriesOfAnother relies on it to tell whose
    // minutes are on screen.
    m_seriesOf = {m_code, param.value(QStringLiteral("ZQSETCODE")).toInt()};
    const int date = param.value(kCustomDate).toInt();
    // Date 0 is the running day; any other value is drawn as history under that date.
    if (date == 0) {
        m_ezst->showMinute(parsed->minutes, parsed->quote);
    } else {
        m_ezst->showHisMinute(parsed->minutes, parsed->quote, date);
    }
}

void KivZstView::OnJhjjRecive(const QVariantMap& answer, const QVariant& option) {
    const QVariantMap secu = option.toMap();
    // The auction is skipped in five-day mode, on a hidden chart and for another security, but
    // none of this stops the request below.
    if (!failed(answer) && chartVisible() && !m_ezst->flag(AnswerFlag::bduorzst) && isCurrent(secu)) {
        if (const auto steps = ParseJhjjAnswer(answer.value(QStringLiteral("KEY_DATA")).toByteArray()))
            m_ezst->showJhjj(*steps);
    }
    // Runs whatever became of the auction answer; without it a failed auction step would bring no
    // minutes. If the security has changed meanwhile, OnHQZstRecive drops the result.
    FetchZstInfo(0, secu);
}

void KivZstView::OnHQ5ZstRecive(const QVariantMap& answer, const QVariant& option) {
    const QVariantMap secu = option.toMap();
    // The period may have been switched while the request was out; five-day data must not be drawn
    // on a one-day chart.
    if (!chartVisible() || !m_ezst->flag(AnswerFlag::bduorzst) || !isCurrent(secu)) return;
    const std::optional<Zst5Answer> parsed =
        noBody(answer) ? std::nullopt : ParseZst5Answer(answer.value(QStringLiteral("KEY_DATA")).toByteArray(), secu);
    if (!parsed) {
        dropSeriesOfAnother(secu);
        return;
    }
    m_seriesOf = {m_code, secu.value(QStringLiteral("ZQSETCODE")).toInt()};
    m_ezst->show5Minute(parsed->minutes, parsed->summary, parsed->quote);
}

void KivZstView::OnHQMmpRecive(const QVariantMap& result, const QVariant& option) {
    static_cast<void>(option);
    if (result.isEmpty()) return;
    // A look-up answered after the security changed names another code.
    const QString code = result.value(QStringLiteral("ZQCODE")).toString();
    // An answer without a code is accepted as meant for the security shown.
    if (!code.isEmpty() && code != m_code) return;
    m_market = result.value(QStringLiteral("ZQSETCODE")).toInt();
    m_name = result.value(QStringLiteral("ZQNAME")).toString();
    // The breed depends on the market, so it is worked out again once the market is known, and an
    // existing picker gets the new label.
    m_breed = GetZBSys_BreedType(m_SDKDelegate, m_code, m_market);
    if (m_picker) m_picker->setM_strbreedlb(m_breed);
    // For a security that came with a negative market, this is where the chart first learns of it.
    m_ezst->ReInitInfo(m_code, m_name, m_market);
}

void KivZstView::OnReceiveData(int funcId, int reqId, const HqResultData& result) {
    static_cast<void>(reqId);
    if (result.resultStat() <= 0 || !m_secu) return;
    // Wrapped in the same form as a bridge answer, with error code 0, so both routes share the
    // handlers.
    const QVariantMap answer{{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), result.resultData()}};
    switch (funcId) {
        case kZstFuncID: {
            // This route brings no option, so one is built from the security and date held now.
            QVariantMap param = *m_secu;
            param.insert(kCustomDate, m_date);
            OnHQZstRecive(answer, param);
            break;
        }
        case kJhjjFuncID: OnJhjjRecive(answer, *m_secu); break;
        case kZst5FuncID: OnHQ5ZstRecive(answer, *m_secu); break;
        default: break;
    }
}

}  // namespace kiv::screens

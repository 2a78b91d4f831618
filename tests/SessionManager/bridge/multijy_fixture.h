// Multi trade-platform trading sessions over the scripted session layer:
// login texts, the trading server's answers, and the steps of a login.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SessionManager/bridge/text/GbkText.h"
#include "bridge_fixture.h"
#include "feature/ixmixdata.h"
#include "feature/ixwrapper.h"

namespace bridgetest {

// A login text of structure "100": fields by id, then fields by key.
inline QString LoginText(const std::vector<std::pair<int, std::string>>& fields,
                         const std::vector<std::pair<std::string, std::string>>& keyed = {}) {
    IXCommon request;
    // ASSERT_TRUE needs a function that returns void, so a field that cannot be set is reported
    // with EXPECT_TRUE and the text is still built from the rest.
    EXPECT_TRUE(request.WriteInit("100", 2048));
    for (const auto& [nID, value] : fields) EXPECT_TRUE(request.SetItemValue2(nID, value, false));
    for (const auto& [key, value] : keyed) EXPECT_TRUE(request.SetItemValue(key, value, false));
    request.AddEOL();
    request.SetEOR();
    std::string text = request.GetIXStr(kIXEncodingUTF8).value_or(std::string());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    // The loop above cuts trailing zero bytes, because fromStdString converts the full length and
    // would keep them as characters in the text.
    return QString::fromStdString(text);
}

// The fields of a sent request, by id ("" for a field it does not hold).
inline std::map<int, std::string> SentFields(const QByteArray& gbkBody, const std::vector<int>& ids) {
    IXCommon body;
    std::map<int, std::string> values;
    const std::string text = DecodeGB18030(gbkBody).value_or(QString()).toStdString();
    // A body that cannot be parsed, or has no first row, gives an empty map, so comparing it with
    // a filled map fails.
    if (!body.ReadInitIXStr("100", text) || !body.MoveToLine(1)) return values;
    // An absent field and an empty one both read as "", so an expected {134, ""} does not tell the
    // two apart.
    for (int nID : ids) values[nID] = body.GetItemValue2(nID, false, kIXEncodingUTF8, 2048).value_or(std::string());
    return values;
}

// A trading answer: one row of the fields (id, value), the last one a cache
// field when bCacheLast.
inline QByteArray TradingAnswer(int nReturn, const std::vector<std::pair<int, std::string>>& fields,
                                bool bCacheLast = false) {
    ixtest::AnswerSpec spec;
    std::vector<std::string> row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // With the fields {121, "x"}, {130, "77"} and bCacheLast set, i = 1 is the last index, so
        // 130 gets the flag 1 and 121 gets 0.
        const bool bCache = bCacheLast && i + 1 == fields.size();
        const std::string name = "F" + std::to_string(fields[i].first);
        spec.fields.push_back(
            {ixtest::Info(static_cast<WORD>(fields[i].first), name.c_str(), 1, 0, 16, 0, bCache ? 1 : 0), name});
        row.push_back(fields[i].second);
    }
    spec.rows = {row};
    spec.total = 1;
    spec.returnNo = nReturn;
    spec.message = nReturn == 0 ? "ok" : "refused";
    return QByteArray::fromStdString(ixtest::AnswerText(spec));
}

// Steps a session through its login by hand: Login opens it, Connect delivers the connection
// event, and an Answer completes the newest request in the session's executed list. A test makes
// these calls in that order, once per request it expects.
class MultiJYFixture : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    // Session types start at 1000 and the names at 0, so type 1003 gives "TPMultiJYSession3".
    static std::string NameOf(qint64 nType) { return "TPMultiJYSession" + std::to_string(nType - 1000); }
    qint64 Login(const QString& name, const QString& perfix, const QString& text,
                 const std::optional<QVariantMap>& extra = std::nullopt) {
        return bridge.TPJYLogin_M(perfix, text, answers.Record(QStringLiteral("P")), "300", name, extra);
    }
    // Takes over the caller's reference to pJob, so a test makes a new job for each event and
    // leaves it alone afterwards. RunPosted then runs the work the event left queued, so the
    // results can be checked as soon as this returns.
    void Deliver(RecordingSession* pSession, int nEvent, RecordingJob* pJob) {
        pSession->Deliver(nEvent, pJob);
        pJob->Release();
        RunPosted();
    }
    void Connect(RecordingSession* pSession) {
        Deliver(pSession, kiv::mobile::E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    }
    // Answers the request the session executed last.
    void Answer(RecordingSession* pSession, const QByteArray& text, int nErrType = 0, int nErrCode = 0) {
        ASSERT_FALSE(pSession->executed.empty());
        // The answer carries the jobData of the request it completes, so the bridge gets back what
        // it attached when sending.
        auto* pJob = new RecordingJob("CTAJob_InetTQL", pSession->executed.back()->jobData, 2);
        pJob->body = text;
        pJob->errType = nErrType;
        pJob->errCode = nErrCode;
        Deliver(pSession, kiv::mobile::E_JobComplete, pJob);
    }
    static std::vector<std::string> SentNames(const RecordingSession* pSession) {
        std::vector<std::string> names;
        for (const RecordingJob* pJob : pSession->executed) names.push_back(pJob->name);
        return names;
    }
    // Without a callback this is an empty map, so a lookup in it gives an invalid QVariant and the
    // comparison fails.
    QVariantMap LastCallback() const {
        return answers.calls.empty() ? QVariantMap() : answers.calls.back().first.toMap();
    }
};

}  // namespace bridgetest

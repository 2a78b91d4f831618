// A list bridge that records every call and answers with the job id the
// test chooses (0 refuses).
#pragma once

#include <vector>

#include "quote/lists/KivListBridge.h"

namespace liststest {

// Stores the arguments and callback of each request in calls and returns answer at once, without
// calling back. A test later passes a stored Call to Answer to deliver the reply at the moment it
// chooses. OnCombHQRecive works differently: it keeps the map and replies immediately with
// decodedRows, which the test has to fill beforehand.
class RecordingListBridge : public KivListBridge {
public:
    struct Call {
        QString op;
        quint32 func = 0;
        quint64 target = 0;
        QVariantMap request;
        QByteArray data;
        SessionCallParam callBack;
    };

    qint64 GetMultiHQ(const QVariantMap& request, quint64 nTarget, quint64, int, const SessionCallParam& cb) override {
        // The caller passes no function number here, so a fixed one is recorded.
        calls.push_back({"GetMultiHQ", 4652, nTarget, request, {}, cb});
        return answer;
    }
    qint64 GetCombHQ(const QVariantMap& request, quint64 nTarget, quint64, int, const SessionCallParam& cb) override {
        calls.push_back({"GetCombHQ", 4651, nTarget, request, {}, cb});
        return answer;
    }
    qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32, const QByteArray& data, int,
                           const SessionCallParam& cb) override {
        calls.push_back({"CallRedirectJob", nReqNo, nTarget, {}, data, cb});
        return answer;
    }
    qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32, const QByteArray& data, const HQCacheReqParam&,
                           bool, int, const SessionCallParam& cb) override {
        // A separate op name tells this overload from the one above; the cache parameter and the
        // flag are not recorded.
        calls.push_back({"CallRedirectJobCache", nReqNo, nTarget, {}, data, cb});
        return answer;
    }
    void OnCombHQRecive(QVariantMap answerMap, const QVariant& option) override {
        decoded.push_back(answerMap);
        // If option holds no SessionCallParam, Qt gives a default-constructed one, and Answers
        // decides whether a reply goes out.
        const SessionCallParam cb = option.value<SessionCallParam>();
        if (cb.Answers()) cb.Sel(QVariantMap{{"ERR_CODE", 0}, {"KEY_DATA", decodedRows}}, cb.Param);
    }

    // Answers the call's record as the bridge would.
    static void Answer(const Call& call, const QVariantMap& answerMap) {
        if (call.callBack.Answers()) call.callBack.Sel(answerMap, call.callBack.Param);
    }

    std::vector<Call> calls;
    std::vector<QVariantMap> decoded;
    QVariantList decodedRows;
    qint64 answer = 1;
};

}  // namespace liststest

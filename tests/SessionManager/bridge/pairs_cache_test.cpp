// Answers handed out of the answer cache: found (1 to 40,959 bytes) or not,
// always to the caller once, after the call has returned.
#include <gtest/gtest.h>

#include "SessionManager/DataCache.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/ServiceClients.h"
#include "bridge_fixture.h"

namespace bridgetest {
namespace {

// Combines a recording session manager with the real utility services, so the tests store into and
// read from an actual CDataCache while the bridge around it stays under control.
class BridgePairCache : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        // The settings file and the core factory are put in place before Init, so that the bridge
        // starts with them.
        home.write("syscfg.json", "{\"Public\":{\"LogLevel\":4,\"UserNewCache\":1}}");
        SessionMgr::Instance().SetCoreFactory(
            CoreFactory{&CreateRecordingSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
        cache = dynamic_cast<CDataCache*>(serviceclients::Service("DataCache"));
        // The cast gives null both for a missing service and for one of another type. The
        // assertion stops the test before Store could use the pointer.
        ASSERT_NE(cache, nullptr);
    }
    // Stores an answer of n bytes under the function and code key.
    QByteArray Store(int nFunc, const char* pszCodeKey, int n) {
        std::vector<char> answer(static_cast<std::size_t>(n));
        // Multiplying by the odd number 7 runs through all 256 byte values before repeating, so a
        // shifted or shortened copy does not compare equal.
        for (int i = 0; i < n; ++i) answer[static_cast<std::size_t>(i)] = static_cast<char>(i * 7);
        CCacheRecord record(cache);
        // The request key only has to differ between stored answers. The lookups in these tests
        // succeed through the code key, which reads code, market, target, as in "600000,1,4".
        const std::string reqKey = std::string("req-") + pszCodeKey + std::to_string(nFunc);
        EXPECT_TRUE(record.InsertFullData(reqKey.c_str(), pszCodeKey, std::to_string(nFunc).c_str(), {'q'}, answer));
        return QByteArray(answer.data(), n);
    }
    // Asks and notes whether the caller was called before the call returned.
    QVariantMap Ask(const QVariantMap& request) {
        // The callback captures this flag by reference and sees it false if it is run from inside
        // GetHQCacheData. It is set only after the call is back.
        bool bReturned = false;
        SessionCallParam record = answers.Record(QStringLiteral("p"));
        record.Sel = [&, this](const QVariant& a, const QVariant& p) {
            EXPECT_TRUE(bReturned) << "the caller is called after the method returned";
            answers.calls.push_back({a, p});
        };
        // The result is 1 whether or not the cache holds an answer; a miss is reported through the
        // callback alone.
        EXPECT_EQ(bridge.GetHQCacheData(request, record), 1);
        bReturned = true;
        EXPECT_TRUE(answers.calls.empty());
        RunPosted();
        // The second run gives a wrongly repeated callback the chance to show up before the count
        // is checked.
        RunPosted();
        EXPECT_EQ(answers.calls.size(), 1u);
        // The count above is a non-fatal check, as gtest's fatal ones need a void function, so an
        // empty list has to be caught before it is indexed.
        if (answers.calls.empty()) return {};
        EXPECT_EQ(answers.calls[0].second.toString(), "p");
        return answers.calls[0].first.toMap();
    }

    CDataCache* cache = nullptr;
};

TEST_F(BridgePairCache, AStoredAnswerArrivesAfterTheCallAndAMissingOneFails) {
    const QByteArray stored = Store(4650, "600000,1,4", 512);
    // TARGET given as the text "4" finds the record stored under "600000,1,4", so texts and
    // numbers form the same key.
    const QVariantMap found = Ask({{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"TARGET", "4"}, {"FUNCID", 4650}});
    EXPECT_EQ(found.value(kErrCode).toInt(), 0);
    EXPECT_EQ(found.value(kErrType).toInt(), 0);
    EXPECT_EQ(found.value(kKeyData).toByteArray(), stored);

    answers.calls.clear();
    // Only the target differs from the stored key, 0 instead of 4, and that is enough for a miss.
    // The failure carries code, type and text but no data key at all.
    const QVariantMap missing = Ask({{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"TARGET", 0}, {"FUNCID", 4650}});
    EXPECT_EQ(missing.value(kErrType).toInt(), 100);
    EXPECT_EQ(missing.value(kErrCode).toInt(), 100);
    EXPECT_EQ(missing.value(kErrInfo).toString(), QStringLiteral("取缓存数据失败"));
    EXPECT_FALSE(missing.contains(kKeyData));
}

TEST_F(BridgePairCache, AnAnswerFillingTheWholeBufferCountsAsNotFound) {
    // The two sizes lie on either side of the limit: 40,959 bytes are delivered, 40,960 are
    // reported with error 100. Using the size as the target gives each answer its own key.
    for (const auto& [n, bFound] : {std::pair{40959, true}, std::pair{40960, false}}) {
        const std::string key = "000001,0," + std::to_string(n);
        Store(4651, key.c_str(), n);
        // Ask expects an empty call list before it runs the posted work, so the calls of the
        // previous round must go first.
        answers.calls.clear();
        const QVariantMap result = Ask({{"ZQCODE", "000001"}, {"ZQSETCODE", 0}, {"TARGET", n}, {"FUNCID", 4651}});
        EXPECT_EQ(result.value(kErrCode).toInt(), bFound ? 0 : 100) << n;
        // On a miss the key is absent, and converting the absent value gives an empty array of
        // size 0.
        EXPECT_EQ(result.value(kKeyData).toByteArray().size(), bFound ? n : 0) << n;
    }
}

TEST_F(BridgePairCache, TheRelayNeedsTwoItems) {
    // The record alone, without an answer behind it, is dropped silently. With the second item the
    // call is made directly, without running posted work.
    bridge.OnGetOptionInfoReceive(QVariantList{QVariant::fromValue(answers.Record())});
    EXPECT_TRUE(answers.calls.empty());
    bridge.OnGetOptionInfoReceive(QVariantList{QVariant::fromValue(answers.Record()), QVariantMap{{"ERR_CODE", 0}}});
    EXPECT_EQ(answers.calls.size(), 1u);
}

}  // namespace
}  // namespace bridgetest

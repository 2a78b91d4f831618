// The receiver registry: indexes from 1, unknown and destroyed receivers,
// registration from inside a callback, and the end of the 16-bit range.
#include <functional>
#include <memory>
#include <vector>

#include <QObject>

#include <gtest/gtest.h>

#include "ui/common/AsyncRecv.h"
#include "ui/common/HqResultData.h"
#include "web/comm/AsyncRecver.h"

namespace {

// Records what the registry delivers, so the tests can check who was called and with what.
// SetWinobjs hands out an index and OnReceive uses it to find the receiver, either with a result
// record or with a parser object. Each record is stored before the onCall hook runs, which lets a
// test call back into the registry in the middle of a delivery.
class Receiver : public QObject, public asyncrecv {
public:
    struct Call {
        int reqid;
        int assID;
        int stat;
    };
    void OnReceiveData(std::int32_t reqid, std::int32_t assID, const HqResultData& result) override {
        calls.push_back({reqid, assID, result.resultStat()});
        if (onCall) onCall();
    }
    bool OnReceiveData(std::int32_t reqid, QObject* parser) override {
        // Reuses Call for the parser route: the second field is 1 when a parser was given, and the
        // third is unused.
        parsed.push_back({reqid, parser != nullptr ? 1 : 0, 0});
        return true;
    }
    std::vector<Call> calls;
    std::vector<Call> parsed;
    std::function<void()> onCall;
};

HqResultData Record(int stat) {
    HqResultData r;
    r.setResultStat(stat);
    return r;
}

TEST(AsyncRecver, IndexTable) {
    AsyncRecver registry;
    Receiver a, b;
    QObject plain;
    struct Row {
        QObject* object;
        // Registering the same object again gives a new index instead of the old one, a plain
        // QObject still uses one up, and null is refused with -1.
        int index;
    } rows[] = {{&a, 1}, {&b, 2}, {&a, 3}, {&plain, 4}, {nullptr, -1}};
    for (const Row& row : rows) EXPECT_EQ(registry.SetWinobjs(row.object), row.index);

    registry.OnReceive(1, 4211, 7, Record(1));
    registry.OnReceive(3, 12, 0, Record(0));
    registry.OnReceive(2, 4212, 1, Record(-1));
    registry.OnReceive(4, 1, 1, Record(1));  // a plain object answers nothing
    ASSERT_EQ(a.calls.size(), 2u) << "one object under two indexes hears both";
    EXPECT_EQ(a.calls[0].reqid, 4211);
    EXPECT_EQ(a.calls[0].assID, 7);
    EXPECT_EQ(a.calls[1].stat, 0);
    ASSERT_EQ(b.calls.size(), 1u);
    EXPECT_EQ(b.calls[0].stat, -1);
    EXPECT_TRUE(registry.OnReceive(2, 5, &plain));
    ASSERT_EQ(b.parsed.size(), 1u);
    EXPECT_EQ(b.parsed[0].reqid, 5);
}

TEST(AsyncRecver, UnknownAndDestroyedReceiversAreSkipped) {
    AsyncRecver registry;
    Receiver kept;
    auto gone = std::make_unique<Receiver>();
    ASSERT_EQ(registry.SetWinobjs(gone.get()), 1);
    ASSERT_EQ(registry.SetWinobjs(&kept), 2);
    // Destroys the receiver while index 1 still refers to it. The index is not reused or shifted,
    // so the other receiver still answers to 2 below.
    gone.reset();
    EXPECT_TRUE(registry.OnReceive(1, 4211, 0, Record(1))) << "a receiver that is gone is never called";
    EXPECT_TRUE(registry.OnReceive(0, 4211, 0, Record(1)));
    EXPECT_TRUE(registry.OnReceive(99, 4211, 0, Record(1)));
    EXPECT_TRUE(kept.calls.empty());
    registry.OnReceive(2, 4211, 0, Record(1));
    EXPECT_EQ(kept.calls.size(), 1u);
}

TEST(AsyncRecver, RegisteringFromInsideACallback) {
    AsyncRecver registry;
    Receiver first, second;
    int registered = 0;
    // Registers during delivery; a registry that kept a non-recursive lock while calling out would
    // hang here.
    first.onCall = [&] { registered = registry.SetWinobjs(&second); };
    ASSERT_EQ(registry.SetWinobjs(&first), 1);
    registry.OnReceive(1, 4211, 0, Record(1));
    EXPECT_EQ(registered, 2) << "the lock is not held during the call";
    registry.OnReceive(2, 4212, 0, Record(1));
    EXPECT_EQ(second.calls.size(), 1u);
}

TEST(AsyncRecver, RefusesPastTheLast16BitIndex) {
    AsyncRecver registry;
    Receiver r;
    // Takes every index but the last, so the next call gets 32767, the largest signed 16-bit
    // value, and the one after it is refused.
    for (int i = 1; i < AsyncRecver::kLastIndex; ++i) ASSERT_EQ(registry.SetWinobjs(&r), i);
    EXPECT_EQ(registry.SetWinobjs(&r), 32767);
    EXPECT_EQ(registry.SetWinobjs(&r), -1);
    // This is the next index to be given; it stays one past the last and does not grow with
    // refusals.
    EXPECT_EQ(registry.objIndex(), 32768) << "a refusal registers nothing";
    registry.OnReceive(32767, 1, 0, Record(1));
    EXPECT_EQ(r.calls.size(), 1u);
}

}  // namespace

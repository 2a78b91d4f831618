// The quote core's protocol centre, lock index and answer relays.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "core_fixture.h"
#include "quote/core/LockIndex.h"
#include "quote/core/ProtocolCentre.h"
#include "quote/core/RelayReceivers.h"

namespace coretest {
namespace {

using kiv::quote::LockIndex;
using kiv::quote::ProtocolCentre;

TEST(LockIndex, StartsAtZeroAndWrapsToOne) {
    LockIndex index;
    EXPECT_EQ(index.Next(), 0);
    EXPECT_EQ(index.Next(), 1);
    EXPECT_EQ(index.Next(), 2);
    index.SetNext(999998);
    EXPECT_EQ(index.Next(), 999998);
    EXPECT_EQ(index.Next(), 999999);
    EXPECT_EQ(index.Next(), 1) << "never 0 again";
    EXPECT_EQ(index.Next(), 2);
}

TEST(LockIndex, StaysUniqueAcrossThreads) {
    LockIndex index;
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::vector<std::vector<std::int64_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) taken[t].push_back(index.Next());
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::int64_t> all;
    for (const auto& list : taken) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(ProtocolCenter, KeepsObjectsGuardedAndValuesByValue) {
    ProtocolCentre centre;
    auto view = std::make_unique<QObject>();
    centre.SetObject(view.get(), "KivGgFxtView_5");
    EXPECT_EQ(centre.QObjectForKey("KivGgFxtView_5"), view.get());
    EXPECT_EQ(centre.ObjectForKey("KivGgFxtView_5").value<QObject*>(), view.get());

    centre.SetObject(QVariant(), "KivGgFxtView_5");
    centre.SetObject(static_cast<QObject*>(nullptr), "KivGgFxtView_5");
    EXPECT_EQ(centre.QObjectForKey("KivGgFxtView_5"), view.get()) << "a none object leaves the entry";
    centre.SetObject(view.get(), QString());
    EXPECT_FALSE(centre.ObjectForKey(QString()).isValid());

    centre.SetObject(QVariantMap{{"A", 1}}, "kivHqggJyBsData");
    EXPECT_EQ(centre.ObjectForKey("kivHqggJyBsData"), QVariant(QVariantMap{{"A", 1}}));
    EXPECT_EQ(centre.QObjectForKey("kivHqggJyBsData"), nullptr);

    auto other = std::make_unique<QObject>();
    centre.SetObject(other.get(), "KivGgFxtView_5");
    EXPECT_EQ(centre.QObjectForKey("KivGgFxtView_5"), other.get()) << "replaced";

    other.reset();
    EXPECT_EQ(centre.QObjectForKey("KivGgFxtView_5"), nullptr) << "a destroyed view counts as unregistered";
    EXPECT_FALSE(centre.ObjectForKey("KivGgFxtView_5").isValid());

    centre.SetObject(view.get(), "KivGgFxtView_5");
    centre.RemoveObjectForKey(QString());
    centre.RemoveObjectForKey("KivGgFxtView_5");
    EXPECT_EQ(centre.QObjectForKey("KivGgFxtView_5"), nullptr);
}

// A view of every receiver kind, recording what it is handed.
class FakeView : public QObject,
                 public KivFxtViewReceiver,
                 public KivTickViewReceiver,
                 public KivF10ViewReceiver,
                 public KivGbbqViewReceiver {
public:
    struct Call {
        std::string op;
        QVariantMap answer;
        QVariant option;
    };
    void OnHQFxtRecive(const QVariantMap& a, const QVariant& o) override { calls.push_back({"OnHQFxtRecive", a, o}); }
    void OnHQFxtRecive1(const QVariantMap& a, const QVariant& o) override { calls.push_back({"OnHQFxtRecive1", a, o}); }
    void OnHQTickRecive(const QVariantMap& a, const QVariant& o) override { calls.push_back({"OnHQTickRecive", a, o}); }
    void OnGetF10Txt(const QVariantMap& a, const QVariant& o) override { calls.push_back({"OnGetF10Txt", a, o}); }
    void OnGetF10CFG(const QVariantMap& a, const QVariant& o) override { calls.push_back({"OnGetF10CFG", a, o}); }
    void OnGbbqReceive(const QVariantMap& a, const QVariant& o) override { calls.push_back({"OnGbbqReceive", a, o}); }
    std::vector<Call> calls;
};

struct RelayRow {
    const char* name;
    KivCore::Relay relay;
    const char* prefix;  // of the registry key
    const char* target;  // the option's target key; null: the registered view
    const char* op;      // called on the receiver
    bool bPassesOption;
};

const RelayRow kRelays[] = {
    {"OnHQFxtRecive8", &KivCore::OnHQFxtRecive8, "KivGgFxtView_", "GGFXTVIEW", "OnHQFxtRecive", true},
    {"OnHQFxtRecive1", &KivCore::OnHQFxtRecive1, "KivGgFxtView_", "GGFXTVIEW", "OnHQFxtRecive1", true},
    {"OnHQTickRecive", &KivCore::OnHQTickRecive, "KivTickView_", nullptr, "OnHQTickRecive", false},
    {"OnGetF10Txt", &KivCore::OnGetF10Txt, "KivF10View_", "F10VIEW", "OnGetF10Txt", true},
    {"OnGetF10CFG", &KivCore::OnGetF10CFG, "KivF10View_", "F10VIEW", "OnGetF10CFG", true},
    {"OnGbbqReceive", &KivCore::OnGbbqReceive, "KivGbbqView_", nullptr, "OnGbbqReceive", false},
};

class Relay : public CoreTest {
protected:
    const QVariantMap answer{{"ERR_CODE", 0}, {"KEY_DATA", QByteArray("bars")}};
};

// Every forwarding relay against (registered or not, option with or
// without target, view destroyed, no option).
TEST_F(Relay, ForwardingTable) {
    enum class Case { Delivered, NotRegistered, NoTarget, Destroyed, NoOption, OtherIndex, TargetGone };
    for (const RelayRow& row : kRelays) {
        for (Case c : {Case::Delivered, Case::NotRegistered, Case::NoTarget, Case::Destroyed, Case::NoOption,
                       Case::OtherIndex, Case::TargetGone}) {
            // Without an option target the registered view is the receiver.
            if (!row.target && (c == Case::NoTarget || c == Case::TargetGone)) continue;
            Restart();
            KivCore& core = Core();
            auto registered = std::make_unique<FakeView>();
            auto target = std::make_unique<FakeView>();
            // The option's target differs from the registered object: the
            // target gets the answer when the relay forwards to the option.
            FakeView* receiver = row.target ? target.get() : registered.get();
            if (c != Case::NotRegistered)
                core.CenterSetObject(registered.get(), QStringLiteral("%1%2").arg(row.prefix).arg(5));
            QVariantMap option{{"INDEX", c == Case::OtherIndex ? "6" : "5"}, {"PERIOD", 4}};
            if (row.target && c != Case::NoTarget)
                option.insert(row.target, QVariant::fromValue<QObject*>(target.get()));
            // The option as the bridge hands it back.
            const QVariant kept = core.RelayCallBack(row.relay, option).Param;
            if (c == Case::Destroyed) {
                registered.reset();
                if (!row.target) receiver = nullptr;
            }
            if (c == Case::TargetGone) {
                target.reset();
                receiver = nullptr;
            }
            const QVariant passed = c == Case::NoOption ? QVariant() : kept;
            (core.*row.relay)(answer, passed);

            const std::string at = std::string(row.name) + " case " + std::to_string(static_cast<int>(c));
            if (c != Case::Delivered) {
                if (receiver) {
                    EXPECT_TRUE(receiver->calls.empty()) << at;
                }
                if (registered) {
                    EXPECT_TRUE(registered->calls.empty()) << at;
                }
                continue;
            }
            ASSERT_EQ(receiver->calls.size(), 1u) << at;
            EXPECT_EQ(receiver->calls[0].op, row.op) << at;
            EXPECT_EQ(receiver->calls[0].answer, answer) << at;
            if (row.bPassesOption) {
                EXPECT_EQ(receiver->calls[0].option, passed) << at;
            } else {
                EXPECT_FALSE(receiver->calls[0].option.isValid()) << at << ": no option handed on";
            }
            if (row.target) {
                EXPECT_TRUE(registered->calls.empty()) << at;
            }
        }
    }
}

TEST_F(Relay, AnswerAfterUnregisteringIsDropped) {
    KivCore& core = Core();
    FakeView view;
    const qint64 nIndex = core.GetLockIndex();
    const QString key = QStringLiteral("KivGgFxtView_%1").arg(nIndex);
    core.CenterSetObject(&view, key);
    const QVariantMap option{{"INDEX", QString::number(nIndex)}, {"GGFXTVIEW", QVariant::fromValue<QObject*>(&view)}};
    core.OnHQFxtRecive8(answer, option);
    core.CenterRemoveObjectForKey(key);
    core.OnHQFxtRecive8(answer, option);
    EXPECT_EQ(view.calls.size(), 1u);
}

TEST_F(Relay, AcceptAndDropRelaysChangeNothing) {
    KivCore& core = Core();
    ASSERT_EQ(KivCore::DropRelays().size(), 48u);
    FakeView view;
    for (const char* prefix : {"KivGgFxtView_", "KivTickView_", "KivF10View_", "KivGbbqView_"})
        core.CenterSetObject(&view, QStringLiteral("%1%2").arg(prefix).arg(5));
    const QVariantMap option{{"INDEX", "5"},
                             {"GGFXTVIEW", QVariant::fromValue<QObject*>(&view)},
                             {"F10VIEW", QVariant::fromValue<QObject*>(&view)}};
    for (const auto& [name, relay] : KivCore::DropRelays()) {
        (core.*relay)(answer, option);
        (core.*relay)(answer, QVariant());
        EXPECT_TRUE(view.calls.empty()) << name;
    }
    EXPECT_EQ(core.CenterobjectForKey("KivGgFxtView_5").value<QObject*>(), &view);
}

TEST_F(Relay, CallBackRecordCarriesTheOptionAndRelaysThroughTheCore) {
    KivCore& core = Core();
    FakeView view;
    core.CenterSetObject(&view, "KivTickView_7");
    const QVariantMap option{{"INDEX", "7"}, {"TICKVIEW", QVariant::fromValue<QObject*>(&view)}};
    const SessionCallParam record = core.RelayCallBack(&KivCore::OnHQTickRecive, option);
    EXPECT_EQ(record.CallBackObj.data(), &core);
    const QVariantMap kept = record.Param.toMap();
    EXPECT_EQ(kept.value("INDEX"), "7");
    EXPECT_EQ(kept.value("TICKVIEW").metaType(), QMetaType::fromType<QPointer<QObject>>()) << "the view, guarded";
    EXPECT_EQ(ProtocolCentre::ObjectOf(kept.value("TICKVIEW")), &view);
    ASSERT_TRUE(record.Answers());
    record.Sel(QVariant(answer), record.Param);
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0].op, "OnHQTickRecive");
}

TEST_F(Relay, ViewsTakeTheirIndexThroughTheRegisteredCore) {
    KivCore& core = Core();
    QObject* registered = core.CenterobjectForKey("KivCoreHqProtocol").value<QObject*>();
    auto* hq = qobject_cast<KivCore*>(registered);
    ASSERT_EQ(hq, &core);
    EXPECT_EQ(hq->GetLockIndex(), 0);
    EXPECT_EQ(hq->GetLockIndex(), 1);
    core.SetNextLockIndex(999999);
    EXPECT_EQ(hq->GetLockIndex(), 999999);
    EXPECT_EQ(hq->GetLockIndex(), 1);
}

}  // namespace
}  // namespace coretest

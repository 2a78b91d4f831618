// The securities the multi-security panel gathers from the watch-list
// groups, against a fake watch-list that logs what it is asked.
#include <gtest/gtest.h>

#include <map>

#include "quote/screens/DgtlGathering.h"

using namespace kiv::screens;

namespace {

// Plays the watch-list by answering from the two containers a test fills in before it calls the
// gathering. The callbacks made by sources() hold a pointer to this object, so it has to outlive
// the DgtlSources it hands out.
struct FakeWatchList {
    QVariantList groups;                  // the "GetAllGroup" answer
    // A group without an entry here answers with an invalid QVariant, which is a different input
    // from an entry holding an empty list.
    std::map<QString, QVariant> members;  // "GetAllZXG" by group
    // Holds "groups" for a request for the group list and the bare group name for a member
    // request, in call order. Tests compare it whole, so a repeated or surplus request fails them
    // too.
    QStringList asked;

    DgtlSources sources() {
        DgtlSources s;
        // A request of another type than "GetAllGroup" is taken as a member request without a look
        // at its MSGTYPE; a wrong type shows up as an unexpected name in asked.
        s.operate = [this](const QVariantMap& request) -> QVariant {
            const QString type = request.value("MSGTYPE").toString();
            if (type == "GetAllGroup") {
                asked.append("groups");
                return groups;
            }
            const QString group = request.value("GroupName").toString();
            asked.append(group);
            const auto found = members.find(group);
            return found == members.end() ? QVariant() : found->second;
        };
        // Gives the three outcomes the dictionaries have to tell apart: a real name, a name that
        // is cached but empty, and no name at all.
        s.nameOf = [](const QString& code, int) -> std::optional<QString> {
            if (code == "600000") return QStringLiteral("浦发银行");
            if (code == "000002") return QString();
            return std::nullopt;
        };
        return s;
    }
};

// Builds member entries in the watch-list's form, a [market, code] pair. The index is padded to
// two digits, so group("M", 3) gives M00, M01 and M02.
QVariantList group(const QString& prefix, int count, int setcode = 1) {
    QVariantList out;
    for (int i = 0; i < count; ++i)
        out.append(QVariant(QVariantList{setcode, QStringLiteral("%1%2").arg(prefix).arg(i, 2, 10, QChar('0'))}));
    return out;
}

QVariantList groupNames(const QStringList& names) {
    QVariantList out;
    for (const QString& name : names) out.append(QVariantMap{{"GroupName", name}});
    return out;
}

QStringList codes(const QVariantList& securities) {
    QStringList out;
    for (const QVariant& s : securities) out.append(s.toMap().value("ZQCODE").toString());
    return out;
}

}  // namespace

// With 12 cells, the 3 securities of "mine" leave room for 9 of the 20 in "zxg", which is why the
// expected list ends at Z08.
TEST(MultiStockPanelGathering, CurrentGroupFirstThenZxg) {
    FakeWatchList list;
    list.groups = groupNames({"zxg", "mine"});
    list.members["mine"] = group("M", 3);
    list.members["zxg"] = group("Z", 20);
    const QVariantList got = GatherDgtlSecurities(list.sources(), "mine", 12);
    QStringList want{"M00", "M01", "M02"};
    for (int i = 0; i < 9; ++i) want.append(QStringLiteral("Z%1").arg(i, 2, 10, QChar('0')));
    EXPECT_EQ(codes(got), want);
    // The second pass stops once the cells are full.
    EXPECT_EQ(list.asked, (QStringList{"groups", "mine", "zxg"}));
}

// The groups hold 2 + 2 + 1 = 5 securities for 12 cells, so the second pass runs through the whole
// group list. The log then proves both skips: "zxg" is requested once although it is also listed,
// and the empty name is not requested at all.
TEST(MultiStockPanelGathering, CurrentGroupZxgSkippedInTheSecondPass) {
    FakeWatchList list;
    list.groups = groupNames({"g1", "zxg", "", "g2"});
    list.members["zxg"] = group("Z", 2);
    list.members["g1"] = group("A", 2);
    list.members["g2"] = group("B", 1);
    const QVariantList got = GatherDgtlSecurities(list.sources(), "zxg", 12);
    EXPECT_EQ(codes(got), (QStringList{"Z00", "Z01", "A00", "A01", "B00"}));
    EXPECT_EQ(list.asked, (QStringList{"groups", "zxg", "g1", "g2"}));
}

// The group list names just "g1", yet "zxg" is still asked for after it. Security 600000 is a
// member of both and is kept twice, so 3 of the 6 cells are filled.
TEST(MultiStockPanelGathering, ZxgComesFirstWithoutGroupsAndASecurityInTwoGroupsFillsTwoCells) {
    FakeWatchList list;
    list.groups = groupNames({"g1"});
    list.members["g1"] = QVariantList{QVariant(QVariantList{1, "600000"}), QVariant(QVariantList{0, "000001"})};
    list.members["zxg"] = QVariantList{QVariant(QVariantList{1, "600000"})};
    const QVariantList got = GatherDgtlSecurities(list.sources(), "g1", 6);
    EXPECT_EQ(codes(got), (QStringList{"600000", "000001", "600000"}));
    EXPECT_EQ(list.asked, (QStringList{"groups", "g1", "zxg"}));
}

// Each entry covers one form of market number or name. Markets 1, 0 and -1 give TARGET 0, while 2
// and 47 give TARGET 1.
TEST(MultiStockPanelGathering, SecurityDictionaries) {
    FakeWatchList list;
    list.members["zxg"] = QVariantList{QVariant(QVariantList{1, "600000"}), QVariant(QVariantList{0, "000002"}),
                                       QVariant(QVariantList{-1, "X1"}), QVariant(QVariantList{2, "HK01"}),
                                       QVariant(QVariantList{"47", "IF2601"})};
    const QVariantList got = GatherDgtlSecurities(list.sources(), "zxg", 12);
    // Stops the test here on a wrong count, because the checks below index up to got[4].
    ASSERT_EQ(got.size(), 5);
    const QVariantMap first = got[0].toMap();
    EXPECT_EQ(first.value("ZQCODE").toString(), "600000");
    EXPECT_EQ(first.value("ZQSETCODE").toInt(), 1);
    EXPECT_EQ(first.value("TARGET").toInt(), 0);
    EXPECT_EQ(first.value("ZQNAME").toString(), "浦发银行");
    // An empty cached name, and no cached name, give no ZQNAME.
    EXPECT_FALSE(got[1].toMap().contains("ZQNAME"));
    EXPECT_FALSE(got[2].toMap().contains("ZQNAME"));
    EXPECT_EQ(got[1].toMap().value("TARGET").toInt(), 0);
    EXPECT_EQ(got[2].toMap().value("TARGET").toInt(), 0);
    EXPECT_EQ(got[3].toMap().value("TARGET").toInt(), 1);
    // The market number is read as an integer from any form.
    EXPECT_EQ(got[4].toMap().value("ZQSETCODE").toInt(), 47);
    EXPECT_EQ(got[4].toMap().value("TARGET").toInt(), 1);
}

// The result is as long as what was found, 3 + 2 = 5, and is not padded to the 12 cells asked for.
TEST(MultiStockPanelGathering, FewerSecuritiesThanCells) {
    FakeWatchList list;
    list.groups = groupNames({"zxg", "g1"});
    list.members["zxg"] = group("Z", 3);
    list.members["g1"] = group("A", 2);
    EXPECT_EQ(GatherDgtlSecurities(list.sources(), "zxg", 12).size(), 5);
}

// The map and the string both contain a code, but neither is a list, so nothing is taken from
// them. In "g2" the one-element, empty and invalid entries are passed over and the walk goes on to
// the complete pair behind them.
TEST(MultiStockPanelGathering, NonArrayAnswersShortAndEmptyEntriesAddNothing) {
    FakeWatchList list;
    list.groups = groupNames({"g1", "g2"});
    list.members["zxg"] = QVariantMap{{"600000", 1}};
    list.members["g1"] = QStringLiteral("600000");
    list.members["g2"] = QVariantList{QVariant(QVariantList{1}), QVariant(QVariantList{}), QVariant(),
                                      QVariant(QVariantList{0, "000001"})};
    EXPECT_EQ(codes(GatherDgtlSecurities(list.sources(), "zxg", 12)), (QStringList{"000001"}));
}

// The first call has callbacks that answer with an empty group list and an invalid member list.
// The second has sources with neither callback assigned, which must also end in an empty result.
TEST(MultiStockPanelGathering, NoWatchListGivesNothing) {
    FakeWatchList list;
    EXPECT_TRUE(GatherDgtlSecurities(list.sources(), "zxg", 12).isEmpty());
    EXPECT_TRUE(GatherDgtlSecurities(DgtlSources{}, "zxg", 12).isEmpty());
}

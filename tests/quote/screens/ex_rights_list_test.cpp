// The ex-rights list: its request, its rows in reverse with the blank last
// row, the highlighted date, answers through the registry and their
// unregistration.
#include <gtest/gtest.h>

#include "ZstHostFixture.h"
#include "quote/panels/side/bytes.h"
#include "quote/screens/CqcxCodec.h"
#include "quote/screens/EKivCqcxView.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSLabel.h"

using namespace kiv::screens;
using paneltest::Bytes;

namespace {

// Three different colours, so a check on a label also tells which setting it was painted from.
const KivRgba kRow = KivRgba::fromRgb255(200, 200, 200);
const KivRgba kHighlight = KivRgba::fromRgb255(255, 200, 0);
const KivRgba kHead = KivRgba::fromRgb255(120, 160, 250);

// One record is 29 bytes: date 4, category 1, four floats 16, and 8 zeros. Note the order of the
// floats, with the rights price ahead of the bonus.
QByteArray record(int date, int category, float cash, float rightsPrice, float bonus, float rights) {
    return Bytes()
        .i32(date)
        .u8(static_cast<std::uint8_t>(category))
        .f32(cash)
        .f32(rightsPrice)
        .f32(bonus)
        .f32(rights)
        .zeros(8)
        .get();
}

// A head of 50 bytes (market 2, code 36, count 4, zeros 8) and then the records. The count is
// taken from the list, so it matches what follows.
QByteArray answerOf(int market, const QByteArray& code, const std::vector<QByteArray>& records) {
    QByteArray out = Bytes()
                         .i16(static_cast<std::int16_t>(market))
                         .text(code, 36)
                         .i32(static_cast<int>(records.size()))
                         .zeros(8)
                         .get();
    for (const QByteArray& r : records) out += r;
    return out;
}

// The texts of the five columns from left to right, in the order of the header.
QStringList rowTexts(const KivCqcxViewCell* cell) {
    QStringList out;
    for (int k = 0; k < 5; ++k) out << cell->label(k)->text();
    return out;
}

class ExRightsList : public ::testing::Test {
protected:
    // Set before make(), because the header takes its colour without waiting for a showing.
    ExRightsList() {
        core.colours.setGGCQCZ_TxtColor(kRow);
        core.colours.setGGCQCZ_TxtColor2(kHighlight);
        core.colours.setGGCQCZ_HeadTxtColor(kHead);
    }
    std::unique_ptr<EKivCqcxView> make() {
        return std::make_unique<EKivCqcxView>(QRect(0, 0, 320, 200), 0, &core, nullptr, log.sender());
    }
    // The answer through the relay the request carried.
    void answer(const QVariantMap& dict) { log.answer(dict); }

    // The list is a local of each test, so it is gone before the core and the log it points to.
    zsttest::HostCore core;
    paneltest::RequestLog log;
};

}  // namespace

TEST_F(ExRightsList, RegistersAndAsksAtEveryShowing) {
    // Fixes the number the core hands out next, which ends up in the registry key and in the
    // request's INDEX.
    core.nextLockIndex = 42;
    auto list = make();
    EXPECT_EQ(list->registryKey(), QStringLiteral("KivGbbqView_42"));
    // Registered on construction, before the first showing.
    EXPECT_EQ(core.registry.value("KivGbbqView_42").value<QObject*>(), list.get());
    EXPECT_EQ(rowTexts(list->header()), (QStringList{"权息日", "送转股", "分红", "配股", "配股价"}));
    EXPECT_EQ(list->header()->label(0)->textColor1(), toQColor(kHead));
    list->setM_zqdm(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    list->setM_nsetcode(1);
    list->OnViewWillAppear();
    ASSERT_EQ(log.requests.size(), 1u);
    EXPECT_EQ(log.requests[0].nFuncID, kCqcxFuncID);
    EXPECT_EQ(log.requests[0].nTarget, 0u);
    EXPECT_EQ(log.requests[0].data, BuildCqcxRequest(1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")));
    // The code field is 22 bytes from offset 4. The 25 letters are cut to 21, A to U, so that the
    // closing zero still fits.
    EXPECT_EQ(log.requests[0].data.mid(4, 22), QByteArray("ABCDEFGHIJKLMNOPQRSTU") + QByteArray(1, '\0'));
    EXPECT_EQ(log.requests[0].callBack.Param.toMap().value("INDEX").toString(), QStringLiteral("42"));
    EXPECT_FALSE(list->m_bqueryflag());
    // Markets 0 and -1 go to target 0, as market 1 did above; 2, 31 and 47 go to target 1.
    for (int market : {0, -1}) {
        list->setM_nsetcode(market);
        list->OnViewWillAppear();
        EXPECT_EQ(log.requests.back().nTarget, 0u) << market;
    }
    for (int market : {2, 31, 47}) {
        list->setM_nsetcode(market);
        list->OnViewWillAppear();
        EXPECT_EQ(log.requests.back().nTarget, 1u) << market;
    }
    list->OnViewWillDisappear();
    EXPECT_FALSE(core.registry.contains("KivGbbqView_42"));
    // Showing the list again has to register it anew, or its answers would find nobody.
    list->OnViewWillAppear();
    EXPECT_TRUE(core.registry.contains("KivGbbqView_42"));
    // Destroying a list that is still shown must unregister it too, so that the registry keeps no
    // pointer to it.
    list.reset();
    EXPECT_FALSE(core.registry.contains("KivGbbqView_42"));
}

TEST_F(ExRightsList, RowsLatestFirstWithTheDateHighlighted) {
    auto list = make();
    list->setM_zqdm(QStringLiteral("600000"));
    list->setM_nsetcode(1);
    list->setCurDate(20200710);
    // The request has to be out first, since the answer travels through the relay it carried.
    list->OnViewWillAppear();
    answer({{"ERR_CODE", 0},
            {"KEY_DATA", answerOf(1, "600000",
                                  {record(20200710, 1, 2.5f, 0, 0, 0), record(20210101, 2, 9, 9, 9, 9),
                                   record(20230615, 1, 0, 0, 10, 0)})}});
    EXPECT_TRUE(list->m_bqueryflag());
    // Of three records the one of category 2 is left out; two rows and the blank one remain.
    ASSERT_EQ(list->numberOfRowsInTableView(), 3);
    // Zero amounts are shown as empty text. The bonus of 10 fills the second column, while cash
    // belongs in the third.
    EXPECT_EQ(rowTexts(list->cellOfRow(0)), (QStringList{"20230615", "10.00", "", "", ""}));
    EXPECT_EQ(rowTexts(list->cellOfRow(1)), (QStringList{"20200710", "", "2.50", "", ""}));
    EXPECT_EQ(rowTexts(list->cellOfRow(2)), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(list->cellOfRow(0)->label(0)->textColor1(), toQColor(kRow));
    // Column 3 is empty in this row, yet it has the highlight colour: the whole row is marked, not
    // just the date.
    EXPECT_EQ(list->cellOfRow(1)->label(3)->textColor1(), toQColor(kHighlight));
    EXPECT_EQ(list->cellOfRow(0)->geometry().height(), 20);
    EXPECT_EQ(list->cellOfRow(1)->geometry().y(), 20);
}

TEST_F(ExRightsList, FailedForeignAndLateAnswers) {
    auto list = make();
    list->setM_zqdm(QStringLiteral("600000"));
    list->setM_nsetcode(1);
    list->OnViewWillAppear();
    const QByteArray one = answerOf(1, "600000", {record(20200710, 1, 2.5f, 0, 0, 0)});
    answer({{"ERR_CODE", 0}, {"KEY_DATA", one}});
    ASSERT_EQ(list->m_cqcxarr().size(), 1u);
    // The next showing: errors, an empty answer, another security and a
    // code without its zero leave the rows.
    list->OnViewWillAppear();
    // An error does not count as an answer, so the query flag stays down.
    answer({{"ERR_CODE", 5}});
    EXPECT_FALSE(list->m_bqueryflag());
    answer({{"ERR_CODE", 0}, {"KEY_DATA", answerOf(1, "600001", {})}});
    answer({{"ERR_CODE", 0}, {"KEY_DATA", answerOf(0, "600000", {})}});
    // The code fills all 36 bytes with no zero to end it.
    answer({{"ERR_CODE", 0}, {"KEY_DATA", answerOf(1, QByteArray(36, '6'), {})}});
    EXPECT_FALSE(list->m_bqueryflag());
    // An empty answer does count as answered and raises the flag, but the row from before stays.
    answer({{"ERR_CODE", 0}, {"KEY_DATA", QByteArray()}});
    EXPECT_TRUE(list->m_bqueryflag());
    EXPECT_EQ(list->m_cqcxarr().size(), 1u);
    // After the window closed the relay finds nobody.
    list->OnViewWillAppear();
    list->OnViewWillDisappear();
    // Market and code are right, so this answer would be accepted if the list were still
    // registered. The flag, lowered by the last showing, proves that it did not arrive.
    answer({{"ERR_CODE", 0}, {"KEY_DATA", answerOf(1, "600000", {})}});
    EXPECT_FALSE(list->m_bqueryflag());
    EXPECT_EQ(list->m_cqcxarr().size(), 1u);
}

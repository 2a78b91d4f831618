// The search-and-add panel offscreen, over the real watch-list service in a
// temporary home folder; its searches recorded.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/lists/widgets/KivZXGAddView.h"
#include "quote/lists/widgets/list_host.h"
#include "support/ui/TempHome.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/NotificationCenter.h"

using namespace kiv::mobile;

namespace {

// A search answer in the form the panel takes: an error code of 0 and one row per code. Each name
// is the code with 名 in front, and all rows share one set code.
QVariantMap Found(const QStringList& codes, int setcode = 1) {
    QVariantList rows;
    for (const QString& code : codes)
        rows.append(QVariantMap{
            {"ZQCODE", code}, {"ZQNAME", QStringLiteral("名") + code}, {"ZQSETCODE", setcode}, {"TARGET", 0}});
    return {{"ERR_CODE", 0}, {"KEY_DATA", rows}};
}

class ZXGAddView : public ::testing::Test {
protected:
    // The factory has to be in place before Init, which starts the session over it. The watch-list
    // service is real; just the searches are replaced, in Panel.
    void SetUp() override {
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(service.Init("1.02"));
    }
    // SessionMgr is one instance for the whole process, so it is shut down and given back its
    // default factory; otherwise the next test in this program would inherit this one's.
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }
    // Opens a panel whose searches are recorded in sent and not answered until a test calls
    // Answer. The sender is set before the panel is shown, so no search slips past it. The panel
    // refers to the fixture's members and must not outlive them.
    std::unique_ptr<KivZXGAddView> Panel(const std::optional<QVariantMap>& param = std::nullopt) {
        auto panel = std::make_unique<KivZXGAddView>(&delegate, nullptr, param);
        panel->setSymbolSender([this](const QVariantMap& request, const SessionCallParam& callBack) {
            sent.push_back({request, callBack});
            return qint64(1);
        });
        panel->setFrameConfig(&config);
        panel->view()->show();
        QCoreApplication::processEvents();
        return panel;
    }
    // Delivers an answer to the search of that index, along with the Param the panel gave for it.
    // Tests can answer in any order, and more than once.
    void Answer(std::size_t index, const QVariantMap& answer) {
        ASSERT_LT(index, sent.size());
        sent[index].second.Sel(answer, sent[index].second.Param);
    }
    QStringList Codes(const KivZXGAddView& panel) {
        QStringList codes;
        for (const QVariant& row : panel.array()) codes.append(row.toMap().value("ZQCODE").toString());
        return codes;
    }
    // Column 3 is the one that tells whether a row is added: it shows either a text or the add
    // image.
    QString Cell(KivZXGAddView& panel, int row, int column) {
        return panel.tableView()->model()->index(row, column).data().toString();
    }
    bool HasImage(KivZXGAddView& panel, int row) {
        return panel.tableView()->model()->index(row, 3).data(Qt::DecorationRole).isValid();
    }
    // Asks the service and not the panel, so it proves what was really stored. Each entry is a
    // pair with the code in second place.
    QStringList Members(const QString& group) {
        QStringList codes;
        for (const QVariant& pair : service.OperateZXG({{"MSGTYPE", "GetAllZXG"}, {"GroupName", group}}).toList())
            codes.append(pair.toList().value(1).toString());
        return codes;
    }

    kivtest::TempHome home;
    SessionMgrBridge service;
    // Takes the address of service, so it is declared after it and destroyed before it.
    liststest::ListHost delegate{&service};
    FrameConfigInfo config;
    std::vector<std::pair<QVariantMap, SessionCallParam>> sent;
};

TEST_F(ZXGAddView, ReadyInputShowsTheCharactersAndSearchesOnce) {
    auto panel = Panel();
    panel->readyinput("6");
    EXPECT_EQ(panel->searchField()->text(), "6");
    // The cursor stands behind the character with nothing selected, so the next key adds to the
    // text instead of replacing it.
    EXPECT_EQ(panel->searchField()->cursorPosition(), 1);
    EXPECT_FALSE(panel->searchField()->hasSelectedText());
    // Setting the text and starting the search must not add up to two requests.
    ASSERT_EQ(sent.size(), 1u);
    const QVariantMap& request = sent[0].first;
    EXPECT_EQ(request.value("Code").toString(), "6");
    EXPECT_EQ(request.value("WantCount"), QVariant(20));
    for (const char* flag : {"FindByClass", "FindSHSZ", "FindHK", "FindQH", "FindUS", "FindALLOTHER"})
        EXPECT_EQ(request.value(flag), QVariant(1)) << flag;
    EXPECT_EQ(request.value("Restrict"), QVariant(0));
    panel->readyinput("");
    // An empty input sends no request.
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ZXGAddView, EachEditSearchesAndAnEmptyTextEmptiesTheList) {
    auto panel = Panel();
    QTest::keyClicks(panel->searchField(), "60");
    // One search for each key: "6", then "60".
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first.value("Code").toString(), "60");
    Answer(1, Found({"600000"}));
    EXPECT_EQ(panel->numberOfRowsInTableView(), 1);
    QTest::keyClick(panel->searchField(), Qt::Key_Backspace);
    QTest::keyClick(panel->searchField(), Qt::Key_Backspace);
    // The first Backspace leaves "6" and sends the third search; the second leaves an empty text,
    // which empties the list without asking.
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(panel->numberOfRowsInTableView(), 0);
    // The answer to "6" came too late.
    Answer(2, Found({"600000"}));
    EXPECT_EQ(panel->numberOfRowsInTableView(), 0);
}

TEST_F(ZXGAddView, ShortCodesSortByNumberAndStaleAnswersAreDropped) {
    auto panel = Panel();
    panel->readyinput("0");
    panel->readyinput("00");
    // The newer search, for "00", is answered first. As numbers the codes are 1, 399001 and
    // 600000, and that is the order shown.
    Answer(1, Found({"600000", "000001", "399001"}));
    EXPECT_EQ(Codes(*panel), (QStringList{"000001", "399001", "600000"}));
    // Index 0 belongs to the older search for "0", so its rows must not replace those of "00".
    Answer(0, Found({"000002"}));
    EXPECT_EQ(Codes(*panel), (QStringList{"000001", "399001", "600000"}));
    // The answer carries a row, but its error code is not 0: the row is ignored and the old rows
    // go as well.
    Answer(1, {{"ERR_CODE", -1}, {"KEY_DATA", Found({"1"}).value("KEY_DATA")}});
    EXPECT_EQ(panel->numberOfRowsInTableView(), 0);
}

TEST_F(ZXGAddView, AddedRowsAndTheAddImage) {
    // Added before the panel opens, so the panel has to learn of it from the service.
    service.OperateZXG({{"MSGTYPE", "AddZXG"}, {"GroupName", "zxg"}, {"ZQCODE", "600000"}, {"ZQSETCODE", 1}});
    auto panel = Panel();
    EXPECT_EQ(panel->groupName(), "zxg");
    panel->readyinput("6");
    Answer(0, Found({"600000", "600036"}));
    EXPECT_EQ(Cell(*panel, 0, 3), QStringLiteral("已添加"));
    EXPECT_FALSE(HasImage(*panel, 0));
    EXPECT_EQ(Cell(*panel, 1, 3), "");
    // A click in column 2 adds nothing; the same row is added by the click in column 3 below.
    panel->singleClick(1, 2);
    EXPECT_EQ(Members("zxg"), QStringList{"600000"});
    panel->singleClick(1, 3);
    // A new member goes to the front of the group.
    EXPECT_EQ(Members("zxg"), (QStringList{"600036", "600000"}));
    EXPECT_EQ(Cell(*panel, 1, 3), QStringLiteral("已添加"));
    // Rows 5 and -1 lie outside the two rows shown and are ignored.
    panel->btnAddZXGClick(5);
    panel->btnAddZXGClick(-1);
    EXPECT_EQ(Members("zxg").size(), 2);

    // Another group: nothing of it is there yet.
    ASSERT_TRUE(service.OperateZXG({{"MSGTYPE", "CreateGroup"}, {"GroupName", "Tech"}}).toBool());
    // The group's name is read back from the service and not assumed to be the text it was created
    // with.
    const QString tech =
        service.OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList()[0].toMap().value("GroupName").toString();
    panel->setGroupName(tech);
    // 600000 is in zxg but not in this group, so its mark disappears when the group changes.
    EXPECT_EQ(Cell(*panel, 0, 3), "");
    // A change elsewhere shows at once.
    service.OperateZXG({{"MSGTYPE", "AddZXG"}, {"GroupName", tech}, {"ZQCODE", "600000"}, {"ZQSETCODE", 1}});
    // No events are processed between the post and the check, so the panel must update the cell
    // within this call.
    kiv::platform::NotificationCenter::defaultCenter().postNotification("Notification_ZXGChange");
    EXPECT_EQ(Cell(*panel, 0, 3), QStringLiteral("已添加"));
}

TEST_F(ZXGAddView, MarketLabels) {
    // Set codes 0 and 1 share a label; a code that belongs to no listed market, even a negative
    // one, falls to 其他.
    const std::pair<qint64, const char*> cases[] = {{0, "沪深"},  {1, "沪深"},  {31, "港股"}, {74, "美股"},
                                                    {47, "期货"}, {12, "其他"}, {-5, "其他"}};
    for (const auto& [setcode, label] : cases)
        EXPECT_EQ(KivZXGAddView::getMarketName(setcode), QString::fromUtf8(label)) << setcode;
}

TEST_F(ZXGAddView, ADoubleClickOpensAndRemembers) {
    auto panel = Panel();
    panel->readyinput("0");
    Answer(0, Found({"000001"}, 0));
    // There is one row, so row 3 does not exist and nothing opens.
    panel->doubleClickRow(3);
    EXPECT_TRUE(delegate.switched.isEmpty());
    panel->doubleClickRow(0);
    ASSERT_EQ(delegate.switched.size(), 1);
    EXPECT_EQ(delegate.switched[0], (std::pair<QString, int>{"000001", 0}));
    // The history is kept in the frame configuration that Panel handed to the panel, newly created
    // for this test.
    const QVariantList history = config.getTabPersistents(FrameConfigInfo::kHistoryStockKey).toList();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].toMap().value("ZQCODE").toString(), "000001");
}

}  // namespace

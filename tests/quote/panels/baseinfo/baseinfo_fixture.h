// Fakes of the base-information panel's tests: a quote core with its own
// sizes (round numbers the expected frames are worked out from), a colour
// scheme whose colours all differ, breed field lists, an industry
// dictionary, drawn skin images, a watch-list in memory and a record of the
// underlying quotes asked for; and the quotes the tests start from.
#pragma once

#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QVariantMap>

#include "quote/panels/BaseInfoCore.h"
#include "quote/panels/EKivBaseInfoView.h"
#include "quote/panels/side/panel_fixture.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/common/KivRgba.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"

namespace baseinfotest {

using paneltest::kBack;
using paneltest::kDown;
using paneltest::kLevel;
using paneltest::kUp;
using paneltest::qrgb;
using paneltest::rgb;
inline const KivRgba kName2 = rgb(200, 200, 200);
inline const KivRgba kNum2 = rgb(250, 250, 0);
inline const KivRgba kName3 = rgb(180, 100, 40);
inline const KivRgba kNum3 = rgb(40, 180, 100);
inline const KivRgba kName22 = rgb(100, 40, 180);
inline const KivRgba kBtnItem = rgb(10, 200, 200);
inline const KivRgba kMore = rgb(130, 130, 30);

// Wraps the colour in an optional so that it compares directly with a label's textColor1(), which
// may hold no colour.
inline std::optional<QColor> Q(const KivRgba& c) { return qrgb(c); }

// Builds one display record: pos says where it goes on the panel, index which value of the quote
// it shows. Members not set here keep the defaults of EKivGgPzxx.
inline EKivGgPzxx Field(int pos, const QString& name, int index) {
    EKivGgPzxx f;
    f.pos = pos;
    f.name = name;
    f.index = index;
    return f;
}

// The header (positions 0 to 6) and grid of an A share, with the industry row.
inline QList<EKivGgPzxx> ShareFields(bool industryRow) {
    // From position 7 on, a record fills a caption slot and the value slot after it: slot 11 + 2 *
    // (pos - 7). Position 7 gives slots 11 and 12, position 9 gives 15 and 16.
    QList<EKivGgPzxx> fields = {Field(0, "最新", 6),    Field(1, "涨跌", 12),  Field(2, "涨幅", 14),
                                Field(3, "今开", 3),    Field(4, "昨收", 2),   Field(5, "最高", 4),
                                Field(6, "最低", 5),    Field(7, "成交量", 9), Field(8, "成交额", 10),
                                Field(9, "换手率", 36), Field(10, "量比", 35)};
    // The records at -5 and -6 fill header slots 8 and 10. Their presence also switches the panel
    // to its position mode (IsHaveYpFlag), which empties slots 3 to 7 and 9, so tests of the
    // ordinary header pass false.
    if (industryRow) fields << Field(-5, "行业", 1003) << Field(-6, "行业涨幅", 1004);
    return fields;
}

// Answers the panel from public members, so a test configures a case by changing them and reads
// back what the panel asked for. Breeds, fields, texts and settings have to be in place before the
// panel is made, because it reads them while it builds its labels.
class FakeBaseInfoCore : public BaseInfoCore {
public:
    FakeBaseInfoCore() : colours(paneltest::withShippedSkin(home)), positions(QString::fromStdString(home.home())) {
        colours.setGGKPanKou_BackColor(kBack);
        colours.setDefault_Up(kUp);
        colours.setDefault_Down(kDown);
        colours.setDefault_Level(kLevel);
        colours.setGGHQ2_NameColor(kName2);
        colours.setGGHQ2_NumColor(kNum2);
        colours.setGGHQ3_NameColor(kName3);
        colours.setGGHQ3_NumColor(kNum3);
        colours.setGGHQ22_NameColor(kName22);
        colours.setGGHQ1_BtnItemTxtColor(kBtnItem);
        colours.setGGHQ1_MoreTxtColor(kMore);
        // These two reuse the GGHQ2 name and number colours, so a check by value cannot tell them
        // from that pair.
        colours.setGGKPanKou_TxtColor(kName2);
        colours.setGGKPanKou_VolumeColor(kNum2);
        colours.setBreverse_redgreen(0);
        // The header rows of the expected frames follow from these: 6 + 18 + 6 = 30, then 30 + 16
        // + 4 = 50, then 50 + 18 + 6 = 74. The last row ends at 74 + 16 = 90, and the grid starts
        // 6 below it, at 96. Changing a size here moves the frames written out in the grid tests.
        const std::pair<const char*, float> sizes[] = {{"GGHQ1_Edge", 10},
                                                       {"GGHQ2_Edge", 8},
                                                       {"GGHQ3_Edge", 8},
                                                       {"GGHQ1_SpaceTop", 6},
                                                       {"GGHQ2_SpaceTop", 6},
                                                       {"GGHQ3_SpaceTop", 6},
                                                       {"GGHQ2_FontNameHeight", 18},
                                                       {"GGHQ2_FontNumHeight", 16},
                                                       {"GGHQ2_Space1", 6},
                                                       {"GGHQ2_Space2", 4},
                                                       {"GGHQ3_FontNameHeight", 18},
                                                       {"GGHQ3_Space1", 6},
                                                       {"GGHQ3_Space2", 4},
                                                       {"GGHQ1_FontPriceHeight", 30},
                                                       {"GGHQ1_FontUpDownHeight", 16},
                                                       {"GGHQ1_Space", 6},
                                                       {"GGHQ22_ImgWidth", 16},
                                                       {"GGHQ22_FontNameHeight", 18},
                                                       {"GGHQ22_FontUpDownHeight", 16},
                                                       {"GGHQ22_SpaceIndustry", 6},
                                                       {"GGHQ1_WidthMax", 320},
                                                       {"GGHQ1_FontPrice", 26},
                                                       {"GGHQ1_FontUpDown", 12},
                                                       {"GGHQ2_FontName", 13},
                                                       {"GGHQ2_FontNum", 12},
                                                       {"GGHQ3_FontName", 13},
                                                       {"GGHQ3_FontNum", 12},
                                                       {"GGHQ22_FontName", 13},
                                                       {"GGHQ22_FontUpDown", 12},
                                                       {"GGKPanKou_Edge", 8},
                                                       {"GGKPanKou_Font", 13}};
        // A name missing from KIV_SIZE_KEYS is passed over without a message, and the size stays
        // as PositionInfo loaded it.
        for (const auto& [key, value] : sizes) Set(key, value);
        breedFields["ABGG"] = ShareFields(true);
        breedFields["KCB"] = ShareFields(true);
        // An industry takes two entries: its key gives the name, the key with "_code" appended
        // gives the code. Share() has belonghy 101 on market 1, which the panel finds as T0101.
        industries = {{"T0101", "银行"}, {"T0101_code", "880301"}, {"1234", "地产"}, {"1234_code", "HK1234"},
                      {"17", "软件"},    {"17_code", "US17"},      {"99", "其他"},   {"99_code", "12"}};
        for (const char* name :
             {"t", "r", "o", "uk", "k", "syp", "bsinfobtn1", "bsinfobtn2", "ggadd", "ggcancel", "bkg_hggg_top"}) {
            // A new QImage has undefined pixels, hence the transparent fill first. The square
            // covers pixels 2 to 13 both ways, so the centre of a drawn image has its colour while
            // the 2-pixel border lets the background through.
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.fillRect(2, 2, 12, 12, ImageColour(name));
            images[name] = image;
        }
        // Replaces the square drawn above by a null image, the same answer GetKivSkinImg2 gives
        // for an unknown name.
        images["bkg_hggg_top"] = QImage();
    }

    // The colour a drawn image is filled with.
    static QColor ImageColour(const QString& name) {
        // Names not listed share the grey at the end, so a render can tell apart just the five
        // listed here. An image that a test looks for by colour needs its own line.
        if (name == "t") return QColor(255, 128, 0);
        if (name == "r") return QColor(128, 0, 255);
        if (name == "syp") return QColor(0, 128, 128);
        if (name == "ggadd") return QColor(0, 200, 60);
        if (name == "ggcancel") return QColor(200, 60, 0);
        return QColor(128, 128, 128);
    }

    void Set(const char* key, float value) {
        // Sizes go through their setters by name.
        const QString k = QString::fromLatin1(key);
        setSize(k, value);
    }

    CustomSetting* GetCustomSetting() override { return &custom; }
    PositionInfo* GetPosInfo() override { return &positions; }
    ColourInfo* GetColorInfo() override { return &colours; }
    // Keeps the request for the test and answers that there is no reply.
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override {
        parms.push_back(request);
        return std::nullopt;
    }
    SessionMgrBridge* GetSessionMgr() override { return nullptr; }
    // A code is an A share ("AGG") unless the test has entered its market and code in breeds.
    QString GetBreedTypeStr2(std::int16_t nSetcode, const QString& zqdm) override {
        const auto it = breeds.find({nSetcode, zqdm});
        return it == breeds.end() ? QStringLiteral("AGG") : it->second;
    }
    // Counted from the list itself, so the two answers agree; a breed without a list counts 0.
    int GetGgPzxxCount(const QString& breed) override {
        const auto list = GetGgPzxxList(breed);
        return list ? static_cast<int>(list->size()) : 0;
    }
    bool GetGgL2Hqflag() override { return false; }
    ColourInfo* GetColorInfo_Black() override { return nullptr; }
    EKivGetData* GetFxtColorData() override { return nullptr; }

    std::optional<QList<EKivGgPzxx>> GetGgPzxxList(const QString& breed) override {
        // A and B shares have one list, stored under "ABGG"; an entry stored under "AGG" or "BGG"
        // would never be found. A breed without an entry gives nullopt, which differs from an
        // empty list.
        const QString key = breed == "AGG" || breed == "BGG" ? QStringLiteral("ABGG") : breed;
        const auto it = breedFields.find(key);
        if (it == breedFields.end()) return std::nullopt;
        return it->second;
    }
    // The key is looked up as it comes, without the AGG/BGG mapping of GetGgPzxxList, so the panel
    // itself has to ask for "ABGG_COLIDEX".
    QString GetGgPzxxText(const QString& key) override {
        const auto it = texts.find(key);
        return it == texts.end() ? QString() : it->second;
    }
    const QMap<QString, QString>& GetGgHyDict() override { return industries; }
    // The folder is recorded but plays no part in the lookup: images are found by name alone.
    QImage GetKivSkinImg2(const QString& folder, const QString& name) override {
        imageFolders.insert(folder);
        const auto it = images.find(name);
        return it == images.end() ? QImage() : it->second;
    }
    // Membership in one group is enough; the code and the market both have to match.
    std::int32_t IsRealInZxg(const QString& code, std::int64_t setcode) override {
        for (const auto& [group, members] : watch) {
            if (members.count({code, setcode})) return 1;
        }
        return 0;
    }
    void AddZXG(const QString& code, std::int64_t setcode, const QString& name, const QString& group) override {
        // Adding a member twice leaves one entry in the group, but added grows with each call, so
        // it counts the calls.
        watch[group].insert({code, setcode});
        added.push_back({group, name});
    }
    void deleteZXGFromGroup(const QStringList& groups, const QString& code, std::int64_t setcode) override {
        // The index operator creates a group that does not exist yet, and a group whose last
        // member goes stays in the map. GetAllGroups lists both.
        for (const QString& g : groups) watch[g].erase({code, setcode});
    }
    // The names come in the sorted order of the map, not in the order of adding, and "zxg" is left
    // out.
    QStringList GetAllGroups() override {
        QStringList groups;
        for (const auto& [group, members] : watch) {
            if (group != "zxg") groups << group;
        }
        return groups;
    }
    bool FetchHqInfo(std::int32_t setcode, const QString& code, QObject* dest) override {
        // With hqProtocol off the request fails and leaves no record. Otherwise asked and askedBy
        // grow together, so the same index in both belongs to one request.
        if (!hqProtocol) return false;
        asked.push_back({setcode, code});
        askedBy.push_back(dest);
        return true;
    }
    QString QsCfgValue(const QString&, const QString& key, const QString& defaultValue) override {
        // The one setting a test can change is HQGGCDR, through cdr; other keys give back the
        // caller's default.
        return key == "HQGGCDR" ? cdr : defaultValue;
    }

    // Has to stay declared before colours and positions: members are constructed in the order of
    // declaration, and both of those are initialised from home.
    kivtest::TempHome home;
    CustomSetting custom;
    ColourInfo colours;
    PositionInfo positions;
    std::map<std::pair<int, QString>, QString> breeds;
    std::map<QString, QList<EKivGgPzxx>> breedFields;
    std::map<QString, QString> texts;
    QMap<QString, QString> industries;
    std::map<QString, QImage> images;
    std::set<QString> imageFolders;
    std::map<QString, std::set<std::pair<QString, std::int64_t>>> watch;
    std::vector<std::pair<QString, QString>> added;
    bool hqProtocol = true;
    std::vector<std::pair<int, QString>> asked;
    std::vector<QObject*> askedBy;
    QString cdr = QStringLiteral("1");
    std::vector<QVariantMap> parms;

private:
    void setSize(const QString& key, float value);
};

// A quote of a live A share on market 1: close 10, last 10.12.
inline EKivSinHqInfo Share() {
    // The change is 10.12 - 10 = 0.12, or 1.20%. The volume of about 123 million is shown as
    // "1.2亿" (one 亿 is 100 million), and hyzaf 1.5 as "+1.50%".
    EKivSinHqInfo r;
    r.setcode = 1;
    r.gpname = QStringLiteral("浦发银行");
    r.hqdate = 20261218;
    r.hqtime = 101500;
    r.xsflag = 2;
    r.closeP = 10.0f;
    r.openP = 10.05f;
    r.maxP = 10.2f;
    r.minP = 9.95f;
    r.nowP = 10.12f;
    r.volume = 123456789.0f;
    r.amount = 2.5e9f;
    r.ActiveCapital = 150000.0f;
    r.hsl = 1.23f;
    r.liangbi = 0.87f;
    r.belonghy = 101;
    r.hyzaf = 1.5f;
    // One price level on each side; tests that need other volumes replace the whole list.
    r.buyP = {10.11f};
    r.buyV = {1200u};
    r.sellP = {10.12f};
    r.sellV = {300u};
    return r;
}

// The screen hosting a panel: records what it is sent.
class RecordingHost : public QObject, public KivVCProtocol {
public:
    void OnPushVC(const QVariantMap& msg) override { messages.push_back(msg); }
    std::vector<QVariantMap> messages;
};

// A host delegate with a delay to announce.
class FakeDelegate : public KivGgBaseDelegate {
public:
    int GetDelayHqNum2() override { return delay; }
    void OnSuperPK() override { ++superPK; }
    int delay = 0;
    int superPK = 0;
};

// A core, a delegate and the panels the tests make over them.
class PanelFixture : public ::testing::Test {
protected:
    // The panel is given plain pointers to core and delegate and goes on using the core after
    // construction, so it must not outlive the fixture. Tests keep it in a local, which is
    // destroyed first.
    std::unique_ptr<EKivBaseInfoView> Panel(const QString& code = "600000", int market = 1) {
        return std::make_unique<EKivBaseInfoView>(QRect(0, 0, 320, 600), &core, code, market, 1, 2, &delegate);
    }

    FakeBaseInfoCore core;
    FakeDelegate delegate;
};

}  // namespace baseinfotest

// The indicator catalogue: descriptions from the formula records and the
// saved values, the default-indicator table, the files written through,
// and the archive.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "formula/gbk_text.h"
#include "formula/indexinfo.h"
#include "formula/main_calc_interface.h"
#include "quote/core/ZbxxInfo.h"
#include "support/ui/TempHome.h"
#include "ui/platform/KeyedArchive.h"
#include "ui/platform/PropertyList.h"

namespace {

using kiv::platform::readPropertyListFile;
using kiv::platform::writePropertyListFile;

// The member order matters: the formulas below are written as bare triples of default, minimum and
// maximum.
struct Param {
    float fDefault;
    float fMin;
    float fMax;
};

// Makes a record with just the fields the catalogue reads. The caller must not pass more
// parameters than the record has slots, since nothing here checks it.
tag_INDEXINFO MakeFormula(std::int16_t nIndex, const char* name, std::initializer_list<Param> params) {
    tag_INDEXINFO record;
    // Zeroed as raw memory so that the pointers, the unused slots and nParaNum, which counts up
    // below, start at 0. The cast tells the compiler that the byte-wise fill is intended.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.nIndexNo = nIndex;
    // One byte less than the field is copied, so the zero from the memset stays behind as
    // terminator even for a name that is too long.
    std::strncpy(record.acCode, name, sizeof record.acCode - 1);
    for (const Param& p : params) {
        tag_ParaInfo& para = record.aPara[record.nParaNum++];
        para.nDefault = p.fDefault;
        para.nMin = p.fMin;
        para.nMax = p.fMax;
        para.nStep = 1;
        para.afValue[4] = 99;  // a per-period value, which the catalogue does not read
    }
    return record;
}

// A store of three formulas.
class ZbxxCatalogue : public ::testing::Test {
protected:
    // Index numbers match positions in the array, as in a real store. MA has fractional defaults
    // to show where values are truncated and where they are not.
    ZbxxCatalogue()
        : m_formulas{MakeFormula(0, "MACD", {{12, 2, 200}, {26, 2, 250}, {9, 2, 200}}),
                     MakeFormula(1, "KDJ", {{9, 1, 100}, {3, 2, 40}, {3, 2, 40}}),
                     MakeFormula(2, "MA", {{5.5f, 1, 250}, {10.75f, 1, 250}})} {}

    // Feeds the catalogue through a callback, so no formula store is needed. The saved values and
    // the default table are still read from the temporary home.
    bool Load(ZbxxInfo& info) {
        return info.loadZbxxFromList(3, [this](int i) { return &m_formulas[i]; });
    }
    QString Caches(const char* name) const { return QString::fromStdString(m_home.caches() + "/" + name); }
    // Writes the file in the shape the catalogue expects: one key holding a list with a single
    // dictionary. It has to run before Load. A failed assertion here leaves just this helper, not
    // the calling test.
    void SaveParams(const QVariantMap& values) {
        ASSERT_TRUE(writePropertyListFile(Caches("zbparam.dict"), QVariantMap{{"zbinfo", QVariantList{values}}}));
    }

    kivtest::TempHome m_home;
    tag_INDEXINFO m_formulas[3];
};

TEST_F(ZbxxCatalogue, SavedValuesWinOverDefaults) {
    // Keys are the formula name and a parameter number counted from 1, and the values are text.
    // MACD_PARAM3 is left out on purpose, and GONE belongs to no formula in the store.
    SaveParams({{"MACD_PARAM1", "10"},
                {"MACD_PARAM2", "20"},
                {"KDJ_PARAM1", "14"},
                {"KDJ_PARAM2", "5"},
                {"KDJ_PARAM3", "4"},
                {"GONE_PARAM1", "7"}});
    ZbxxInfo info;
    ASSERT_TRUE(Load(info));
    ASSERT_EQ(info.zbmxs.size(), 3u);

    const Zbxxmx& macd = info.zbmxs[0];
    EXPECT_EQ(macd.zbName, "MACD");
    EXPECT_EQ(macd.nzbType, 0);
    EXPECT_EQ(macd.nParamarr, (QList<float>{10, 20, 9}))
        << "a parameter added after the values were saved takes its default, not 0";
    EXPECT_EQ(macd.nDefaultarr, (QList<float>{12, 26, 9}));
    EXPECT_EQ(macd.nMaxarr, (QList<float>{200, 250, 200}));
    EXPECT_EQ(macd.nMinarr, (QList<float>{2, 2, 2}));

    EXPECT_EQ(info.zbmxs[1].nParamarr, (QList<float>{14, 5, 4}));

    const Zbxxmx& ma = info.zbmxs[2];
    EXPECT_EQ(ma.nParamarr, (QList<float>{5.5f, 10.75f})) << "defaults keep their fractions";
    // GetParam hands out whole numbers by cutting the fraction, so 5.5 reads as 5 and 10.75 as 10,
    // not 11. The list itself keeps the exact value.
    EXPECT_EQ(ma.GetParam(0), 5);
    EXPECT_EQ(ma.GetParam(1), 10);
    EXPECT_TRUE(info.paramdicts.contains("GONE_PARAM1")) << "values of a formula that is gone stay";
}

TEST_F(ZbxxCatalogue, GetParamOutOfRange) {
    ZbxxInfo info;
    ASSERT_TRUE(Load(info));
    const Zbxxmx& ma = info.zbmxs[2];
    struct Case {
        int n;
        int param, max, min;
    };
    // MA has two parameters, so 0 and 1 are valid and 2 is the first index past the end. Outside
    // the range all three getters answer 0, which cannot be told from a real 0.
    const Case cases[] = {{0, 5, 250, 1}, {1, 10, 250, 1}, {2, 0, 0, 0}, {-1, 0, 0, 0}, {1000, 0, 0, 0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.n);
        EXPECT_EQ(ma.GetParam(row.n), row.param);
        EXPECT_EQ(ma.GetMax(row.n), row.max);
        EXPECT_EQ(ma.GetMin(row.n), row.min);
    }
}

TEST_F(ZbxxCatalogue, NoStoreOrAnEmptyOneChangesNothing) {
    ZbxxInfo info;
    ASSERT_TRUE(Load(info));
    EXPECT_FALSE(info.loadZbxxFromFile(nullptr));
    // With a count of 0 the load reports failure and keeps what it had; it does not replace the
    // catalogue with an empty one.
    EXPECT_FALSE(info.loadZbxxFromList(0, [](int) { return nullptr; }));
    CMainCalcInterface empty;
    EXPECT_FALSE(info.loadZbxxFromFile(&empty));
    EXPECT_EQ(info.zbmxs.size(), 3u);
    // Other than an empty store, a gap is no failure: the load succeeds and replaces the list with
    // the records it could get.
    EXPECT_TRUE(info.loadZbxxFromList(3, [this](int i) { return i == 1 ? nullptr : &m_formulas[i]; }));
    EXPECT_EQ(info.zbmxs.size(), 2u) << "a missing record is skipped";
    EXPECT_FALSE(info.getZbmxfromZbType(1));
    // MA is now second in the list but is still found under 2. The lookup goes by the record's
    // index number and not by the position in zbmxs.
    EXPECT_EQ(info.getZbmxfromZbType(2)->zbName, "MA");
}

TEST_F(ZbxxCatalogue, WhichTypeFileIsRead) {
    // The shipped table lies in the config folder, the user's own in the caches folder. The two
    // defaults given here let the later steps see whether the tables are merged.
    m_home.write("config/zbtype.dict", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>zbtype</key><array><dict>
<key>FXTZB1_AGG</key><string>VOL</string><key>FXTZB2_AGG</key><string>MACD</string>
</dict></array></dict></plist>
)");
    ZbxxInfo shipped;
    ASSERT_TRUE(Load(shipped));
    EXPECT_EQ(shipped.GetFxtFt1Zb_Def("AGG"), "VOL") << "the shipped table while the user's is absent";

    ASSERT_TRUE(writePropertyListFile(Caches("zbtype.dict"),
                                      QVariantMap{{"zbtype", QVariantList{QVariantMap{{"FXTZB1_AGG", "KDJ"}}}}}));
    ZbxxInfo own;
    ASSERT_TRUE(Load(own));
    EXPECT_EQ(own.GetFxtFt1Zb_Def("AGG"), "KDJ");
    // FXTZB2_AGG exists in the shipped table alone. Once the user's file is there it replaces the
    // shipped one as a whole, so a key it lacks has no value.
    EXPECT_EQ(own.GetFxtFt2Zb_Def("AGG"), std::nullopt) << "the shipped table is not read at all";

    // A file with nothing in its list still counts as the user's file and does not bring the
    // shipped table back.
    ASSERT_TRUE(writePropertyListFile(Caches("zbtype.dict"), QVariantMap{{"zbtype", QVariantList{}}}));
    ZbxxInfo emptyList;
    ASSERT_TRUE(Load(emptyList));
    EXPECT_TRUE(emptyList.zbtypeDicts.isEmpty()) << "an empty list gives an empty table";
}

TEST_F(ZbxxCatalogue, KeyTableOfPaneDefaultsAndQuickLists) {
    ZbxxInfo info;
    ASSERT_TRUE(Load(info));
    using Getter = std::optional<QString> (ZbxxInfo::*)(const QString&) const;
    using Setter = void (ZbxxInfo::*)(const QString&, const QString&);
    // Getter and setter are held as member pointers so that one loop can check each pair against
    // the literal key. The key is part of the file format, so a changed spelling would lose saved
    // choices.
    struct Case {
        Getter get;
        Setter set;
        const char* key;
    };
    // Each Zst getter with a Dr twin shares its key with it, so setting one changes the other. The
    // remaining keys are distinct.
    const Case cases[] = {
        {&ZbxxInfo::GetFxtZtZb_Def, &ZbxxInfo::SetFxtZtZb_Def, "FXTZB0_AGG"},
        {&ZbxxInfo::GetFxtFt1Zb_Def, &ZbxxInfo::SetFxtFt1Zb_Def, "FXTZB1_AGG"},
        {&ZbxxInfo::GetFxtFt2Zb_Def, &ZbxxInfo::SetFxtFt2Zb_Def, "FXTZB2_AGG"},
        {&ZbxxInfo::GetFxtFt3Zb_Def, &ZbxxInfo::SetFxtFt3Zb_Def, "FXTZB3_AGG"},
        {&ZbxxInfo::GetFxtFt4Zb_Def, &ZbxxInfo::SetFxtFt4Zb_Def, "FXTZB4_AGG"},
        {&ZbxxInfo::GetFxtFt5Zb_Def, &ZbxxInfo::SetFxtFt5Zb_Def, "FXTZB5_AGG"},
        {&ZbxxInfo::GetZstZtZb_Def, &ZbxxInfo::SetZstZtZb_Def, "ZSTZBZT_AGG"},
        {&ZbxxInfo::GetDrZstZtZb_Def, &ZbxxInfo::SetDrZstZtZb_Def, "ZSTZBZT_AGG"},
        {&ZbxxInfo::GetZstFt1Zb_Def, &ZbxxInfo::SetZstFt1Zb_Def, "ZSTZB1_AGG"},
        {&ZbxxInfo::GetDrZstFt1Zb_Def, &ZbxxInfo::SetDrZstFt1Zb_Def, "ZSTZB1_AGG"},
        {&ZbxxInfo::GetZstFtZb_Def, &ZbxxInfo::SetZstFtZb_Def, "ZSTZB2_AGG"},
        {&ZbxxInfo::GetDrZstFtZb_Def, &ZbxxInfo::SetDrZstFtZb_Def, "ZSTZB2_AGG"},
        {&ZbxxInfo::GetZstFt3Zb_Def, &ZbxxInfo::SetZstFt3Zb_Def, "ZSTZB3_AGG"},
        {&ZbxxInfo::GetZstFt4Zb_Def, &ZbxxInfo::SetZstFt4Zb_Def, "ZSTZB4_AGG"},
        {&ZbxxInfo::GetZstFt5Zb_Def, &ZbxxInfo::SetZstFt5Zb_Def, "ZSTZB5_AGG"},
    };
    int n = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.key);
        // A new value for each row, ZB1 to ZB15, so a setter that wrote to a neighbour's key could
        // not pass on a value left by an earlier row.
        const QString value = QStringLiteral("ZB%1").arg(++n);
        (info.*row.set)(value, "AGG");
        EXPECT_EQ(info.zbtypeDicts.value(row.key), value);
        EXPECT_EQ((info.*row.get)("AGG"), value);
        EXPECT_EQ((info.*row.get)("HKGG"), std::nullopt) << "per breed";
    }
    // Both read ZSTZB2_AGG, which holds ZB12 from the later of the two rows.
    EXPECT_EQ(info.GetZstFtZb_Def("AGG"), info.GetDrZstFtZb_Def("AGG"));

    using ListSetter = bool (ZbxxInfo::*)(const QString&, const QString&);
    // The quick lists differ from the pane defaults in two ways: the setter reports success, and
    // one list serves all breeds.
    struct ListCase {
        Getter get;
        ListSetter set;
        const char* key;
    };
    const ListCase lists[] = {
        {&ZbxxInfo::GetFxtZtCyZb, &ZbxxInfo::SetFxtZtCyZb, "FXTZTCYZB"},
        {&ZbxxInfo::GetFxtFtCyZb, &ZbxxInfo::SetFxtFtCyZb, "FXTFTCYZB"},
        {&ZbxxInfo::GetZstFtCyZb, &ZbxxInfo::SetZstFtCyZb, "ZSTFTCYZB"},
    };
    for (const ListCase& row : lists) {
        SCOPED_TRACE(row.key);
        const QString value = QStringLiteral("MACD,KDJ,%1").arg(row.key);
        EXPECT_TRUE((info.*row.set)(value, "AGG"));
        EXPECT_EQ(info.zbtypeDicts.value(row.key), value) << "the breed takes no part in the key";
        // Set under AGG and read under HKGG, then with no breed at all: the same list comes back.
        EXPECT_EQ((info.*row.get)("HKGG"), value);
        EXPECT_EQ((info.*row.get)(QString()), value);
    }

    // A second object knows just what is on disk, so equality shows that no change stayed in
    // memory alone.
    ZbxxInfo reread;
    ASSERT_TRUE(Load(reread));
    EXPECT_EQ(reread.zbtypeDicts, info.zbtypeDicts) << "every setter wrote zbtype.dict through";
    // The refusal comes before the table is touched, so the list set earlier is still there
    // afterwards.
    EXPECT_FALSE(info.SetCyZb(QString(), "FXTZTCYZB")) << "a none value is refused";
    EXPECT_EQ(info.GetFxtZtCyZb({}), "MACD,KDJ,FXTZTCYZB");
}

TEST_F(ZbxxCatalogue, SetZbmxWritesThroughAndMovesTheDescriptionLast) {
    ZbxxInfo info;
    ASSERT_TRUE(Load(info));
    // A copy is edited; the catalogue does not change until SetZbmx hands it back. SetZbmx finds
    // the entry to replace by its index number, here 0.
    Zbxxmx macd = *info.getZbmxfromZbType(0);
    // 17.9 is saved as 17, not 18, and comes back as 17 after a reload. Until then the value in
    // memory and the value on disk can differ by the fraction.
    macd.nParamarr = {8, 17.9f, 9};
    ASSERT_TRUE(info.SetZbmx(macd));
    ASSERT_EQ(info.zbmxs.size(), 3u);
    EXPECT_EQ(info.zbmxs.back().zbName, "MACD") << "the replaced description moves to the end";
    EXPECT_EQ(info.zbmxs.front().zbName, "KDJ");
    EXPECT_EQ(info.paramdicts.value("MACD_PARAM2"), "17") << "saved as the truncated whole number";

    auto file = readPropertyListFile(Caches("zbparam.dict"));
    ASSERT_TRUE(file);
    // The file holds the complete dictionary and not just the changed formula, so values of other
    // formulas are not lost by a write.
    EXPECT_EQ(file.value().toMap().value("zbinfo").toList().value(0).toMap(), info.paramdicts);

    // The move to the end is a matter of this object's list alone. Nothing about the order is
    // saved, so code must not take a position in zbmxs for an index number.
    ZbxxInfo reread;
    ASSERT_TRUE(Load(reread));
    EXPECT_EQ(reread.getZbmxfromZbType(0)->nParamarr, (QList<float>{8, 17, 9}));
    EXPECT_EQ(reread.zbmxs.front().zbName, "MACD") << "a reload takes the store's order again";
}

TEST_F(ZbxxCatalogue, AFailedWriteIsReportedAndTheChangeStays) {
    ZbxxInfo info;
    ASSERT_TRUE(Load(info));
    // A directory under the file's name makes the write fail, since a file cannot take its place.
    // It is created after the load, which therefore still runs under normal conditions.
    std::filesystem::create_directory(m_home.caches() + "/zbparam.dict");
    std::filesystem::create_directory(m_home.caches() + "/zbtype.dict");
    Zbxxmx kdj = *info.getZbmxfromZbType(1);
    kdj.nParamarr[0] = 21;
    // The memory is changed first and not rolled back when writing fails: the caller gets false,
    // while the session goes on with the new value 21.
    EXPECT_FALSE(info.SetZbmx(kdj));
    EXPECT_EQ(info.getZbmxfromZbType(1)->GetParam(0), 21);
    EXPECT_EQ(info.paramdicts.value("KDJ_PARAM1"), "21");
    EXPECT_FALSE(info.SetFxtFtCyZb("KDJ", "AGG"));
    EXPECT_EQ(info.GetFxtFtCyZb("AGG"), "KDJ");
}

TEST_F(ZbxxCatalogue, ArchiveRestoresAllFourLists) {
    ZbxxInfo info;
    ASSERT_TRUE(Load(info));
    auto bytes = kiv::platform::KeyedArchiver::archivedData(info);
    ASSERT_TRUE(bytes) << bytes.error().toStdString();
    auto back = kiv::platform::KeyedUnarchiver::unarchive<ZbxxInfo>(bytes.value());
    ASSERT_TRUE(back) << back.error().toStdString();
    ASSERT_EQ(back.value().zbmxs.size(), 3u);
    const Zbxxmx& ma = back.value().zbmxs[2];
    EXPECT_EQ(ma.zbName, "MA");
    EXPECT_EQ(ma.nzbType, 2);
    // The archive stores whole numbers, so 5.5 and 10.75 return as 5 and 10. Defaults lose their
    // fraction in the same way, unlike in a load from the store.
    EXPECT_EQ(ma.nParamarr, (QList<float>{5, 10})) << "each value archived as a whole number";
    EXPECT_EQ(ma.nDefaultarr, (QList<float>{5, 10}));
    EXPECT_EQ(ma.nMaxarr, (QList<float>{250, 250}));
    EXPECT_EQ(ma.nMinarr, (QList<float>{1, 1}));
    EXPECT_EQ(back.value().zbmxs[0], info.zbmxs[0]) << "whole values come back unchanged";

    // Two current values against three defaults. On reading, the default list sets the length and
    // the missing third value becomes 0, whereas a load from the store would fill in the default
    // 9.
    Zbxxmx shorter = info.zbmxs[0];
    shorter.nParamarr.removeLast();
    auto one =
        kiv::platform::KeyedUnarchiver::unarchive<Zbxxmx>(kiv::platform::KeyedArchiver::archivedData(shorter).value());
    ASSERT_TRUE(one);
    EXPECT_EQ(one.value().nParamarr, (QList<float>{12, 26, 0})) << "every list takes the default list's length";
}

// Against the formula store itself: user formulas come and go, and a
// reload keeps each description with the formula now at its index.
TEST(ZbxxStore, ReloadFollowsTheStore) {
    kivtest::TempHome home;
    CMainCalcInterface calc;
    // In a fresh home the file does not exist yet. That counts as success with no user formulas,
    // so the count taken next is that of the system formulas alone.
    ASSERT_TRUE(calc.LoadUserFormulas((home.caches() + "/PriGS.dat").c_str()));
    const int nSystem = calc.GetFormulaCount(0);
    ASSERT_GT(nSystem, 0);
    ZbxxInfo info;
    ASSERT_TRUE(info.loadZbxxFromFile(&calc));
    ASSERT_EQ(info.zbmxs.size(), static_cast<std::size_t>(nSystem));
    const tag_INDEXINFO* macdRecord = calc.FindFormula(0, "MACD");
    ASSERT_NE(macdRecord, nullptr);
    // The record's own index number is the key that ties a description to its formula; the
    // position in the list is not used.
    const auto macd = info.getZbmxfromZbType(macdRecord->nIndexNo);
    ASSERT_TRUE(macd);
    EXPECT_EQ(macd->zbName, "MACD");
    EXPECT_EQ(macd->nDefaultarr.size(), macdRecord->nParaNum);

    const auto addUser = [&](const char* name, float fDefault) {
        // The index is -1 because the store assigns the real one when it adds the formula.
        tag_INDEXINFO record = MakeFormula(-1, name, {{fDefault, 1, 100}});
        // A mutable string, because the record's text pointer is not const. The text uses N, so
        // the parameter has to carry that name for the formula to compile.
        std::string text = "X:MA(C,N);";
        record.lpszDefTxt = text.data();
        std::strncpy(record.aPara[0].acParaName, "N", sizeof record.aPara[0].acParaName);
        record.nSet = 0;
        return calc.AddFormula(&record);
    };
    ASSERT_EQ(addUser("UA", 7), 1);
    ASSERT_EQ(addUser("UB", 8), 1);
    ASSERT_TRUE(info.loadZbxxFromFile(&calc));
    // User formulas follow the system ones: UA gets index nSystem and UB the one after it. UB's
    // default of 8 tells the two apart further down.
    EXPECT_EQ(info.getZbmxfromZbType(static_cast<std::int16_t>(nSystem))->zbName, "UA");
    EXPECT_EQ(info.getZbmxfromZbType(static_cast<std::int16_t>(nSystem + 1))->GetParam(0), 8);

    // Removes UA, and UB moves down by one to nSystem. The catalogue still describes the old state
    // until it is loaded again, so a reload has to follow each change of the store.
    ASSERT_EQ(calc.DeleteFormulaAt(0, nSystem), 1);
    ASSERT_TRUE(info.loadZbxxFromFile(&calc));
    ASSERT_EQ(info.zbmxs.size(), static_cast<std::size_t>(nSystem + 1));
    const auto moved = info.getZbmxfromZbType(static_cast<std::int16_t>(nSystem));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->zbName, "UB") << "the description under the index belongs to the formula now there";
    // The value moved along with the name. A description with UB's name and UA's 7 would mean that
    // values were kept by index.
    EXPECT_EQ(moved->GetParam(0), 8);
    // The index UB had before is now past the end and must not return its old description.
    EXPECT_FALSE(info.getZbmxfromZbType(static_cast<std::int16_t>(nSystem + 1)));
}

}  // namespace

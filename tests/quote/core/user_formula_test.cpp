// User formula management of the quote core: import, export, existence,
// delete with the default-indicator reset, reload; and the formula
// dictionary's reading of parameters.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core_fixture.h"
#include "formula/main_calc_interface.h"
#include "quote/core/UserFormulaDict.h"
#include "quote/core/ZbxxInfo.h"

namespace coretest {
namespace {

using kiv::quote::FormulaRecordFromDictionary;

// The SDK delegate of a test: records the core's messages, asks the core
// for its registry.
class RecordingSdk : public KIVCoreSDKDelegateios {
public:
    // The core is borrowed, not owned, so a delegate must be used while the fixture's core is
    // still alive.
    explicit RecordingSdk(KivCore& core) : m_core(core) {}
    // Key lookups go straight back to the core, so both sides see the same registry.
    QVariant CenterobjectForKey(const QString& key) override { return m_core.CenterobjectForKey(key); }
    // Messages are appended in order of arrival, so a test can check both that one came and that
    // no second one followed.
    void SetParms(const QVariantMap& message) override { messages.push_back(message); }
    std::vector<QVariantMap> messages;

private:
    KivCore& m_core;
};

// Builds an import dictionary that passes as it stands; tests change or remove one key to get the
// case they need. The two parameters use the two accepted forms on purpose: N is a positional
// array in the order name, minimum, maximum, step, default, and M a dictionary with named keys.
// NOPUSHMSGFLAG keeps the import from sending its message, so a test about messages has to remove
// it.
QVariantMap Formula(const QString& code, const QString& text = QStringLiteral("R:MA(C,N)+M;")) {
    return {
        {"acCode", code},
        {"acName", QStringLiteral("均线加")},
        {"lpszDefTxt", text},
        {"lpszHelp", QStringLiteral("用法: 两个参数\r\n第二行")},
        {"nParaNum", 2},
        {"aPara",
         QVariantList{QVariantList{"N", 1, 100, 1, 5},
                      QVariantMap{{"acParaName", "M"}, {"nMin", 0}, {"nMax", 10}, {"nStep", 0.5}, {"nDefault", 2.5}}}},
        {"NOPUSHMSGFLAG", 1}};
}

// Compares the whole slot byte by byte, so a name, a bound or a per-period value left behind by a
// half-read entry shows up, not just a wrong default.
bool SlotIsZero(const tag_ParaInfo& slot) {
    static const tag_ParaInfo zero{};
    return std::memcmp(&slot, &zero, sizeof slot) == 0;
}

class UserFormula : public CoreTest {
protected:
    std::filesystem::path PriGs() const { return home.caches() + "/PriGS.dat"; }
    // Counts the user group alone, so the system formulas do not enter into the number.
    int UserCount() { return Core().GetTCalc()->GetGroupFormulaCount(0, kUserFormulaGroup); }
};

TEST_F(UserFormula, ImportNormalisesLineBreaks) {
    // One text with four spellings of a line break: <br>, /r/n, /n after a semicolon, and a real
    // CR LF. Each becomes a single \n; /r/n must not turn into two.
    ASSERT_EQ(Core().ImportGs(Formula("LB", "A:=1;<br>B:=2;/r/nX:=3;/nD:=4;\r\nE:A+B+X+D;")), 1);
    const std::optional<QVariantMap> dict = Core().GetUserGsInfo2("LB");
    ASSERT_TRUE(dict.has_value());
    EXPECT_EQ(dict->value("lpszDefTxt"), "A:=1;\nB:=2;\nX:=3;\nD:=4;\nE:A+B+X+D;");
    EXPECT_EQ(dict->value("lpszHelp"), "用法: 两个参数\r\n第二行") << "the help text as given";
    // Here /r/n follows a name, so it stays as two divisions, while each CR LF shrinks to one \n
    // and the blank line between b and c survives.
    EXPECT_EQ(kiv::quote::NormaliseFormulaLineBreaks("a/r/nb\r\n\r\nc"), "a/r/nb\n\nc")
        << "a/r/nb divides: no line break";
}

// "/n" is a division wherever one can stand; the old line-break form is read
// only at the start, after ";" or another line break, and never in a text
// or comment.
TEST(FormulaLineBreaks, TheOldFormOnlyWhereNoDivisionCanStand) {
    // The rows come in pairs that differ in what stands before the slash. After "X:=1;{c}" the
    // comment is looked past and the semicolon makes /n a line break; after "X:CLOSE{c}" what
    // counts is the name CLOSE, so /n divides. A semicolon inside braces or quotes does not count
    // as the end of a statement.
    const struct {
        const char* text;
        const char* normalised;
        const char* note;
    } cases[] = {
        {"n:=2;X:CLOSE/n;", "n:=2;X:CLOSE/n;", "a division by n"},
        {"n:=2;/nX:CLOSE/n;", "n:=2;\nX:CLOSE/n;", "a line end between statements, a division after"},
        {"X:CLOSE/N;", "X:CLOSE/N;", "upper case: a division"},
        {"X:CLOSE//n;", "X:CLOSE//n;", "a double slash"},
        {"X:CLOSE/\nN;", "X:CLOSE/\nN;", "a division across a line"},
        {"X:=1;  /r/nY:=2;", "X:=1;  \nY:=2;", "blanks before the old form"},
        {"/nX:=1;/n/nY:=2;/n", "\nX:=1;\n\nY:=2;\n", "at the start, twice in a row and at the end"},
        {"X:=1;/nn:=2;", "X:=1;\nn:=2;", "a line break before a name starting with n"},
        {"X:=1;{c;/n}Y:=2;", "X:=1;{c;/n}Y:=2;", "inside a comment"},
        {"X:=1;{c}/nY:=2;", "X:=1;{c}\nY:=2;", "after a comment after a statement"},
        {"X:CLOSE{c}/n;", "X:CLOSE{c}/n;", "a comment inside a division"},
        {"DRAWTEXT(C,L,'a;/n');", "DRAWTEXT(C,L,'a;/n');", "inside a quoted text"},
        {"A:=1;<br>B:=A/r/n;", "A:=1;\nB:=A/r/n;", "<br> always, /r/n after a name divides"},
    };
    // The normaliser is called directly, without an import, so rows need not be formulas that
    // compile.
    for (const auto& c : cases) {
        EXPECT_EQ(kiv::quote::NormaliseFormulaLineBreaks(c.text), QString(c.normalised)) << c.note;
    }
}

TEST_F(UserFormula, ExportThenImportKeepsNameTextsAndParameters) {
    ASSERT_EQ(Core().ImportGs(Formula("ORIG")), 1);
    // The optional is dereferenced without a check; the asserted import above is what guarantees
    // that the formula is there.
    QVariantMap exported = *Core().GetUserGsInfo2("ORIG");
    EXPECT_EQ(exported.value("acName"), "均线加");
    EXPECT_EQ(exported.value("nType").toInt(), kUserFormulaGroup);
    // Both parameters come back in the positional form with float values, although M went in as a
    // dictionary. An exported dictionary therefore has one shape, whichever form was imported.
    EXPECT_EQ(exported.value("aPara"), QVariant(QVariantList{QVariantList{"N", 1.0f, 100.0f, 1.0f, 5.0f},
                                                             QVariantList{"M", 0.0f, 10.0f, 0.5f, 2.5f}}));
    exported.insert("acCode", "COPY");
    // The export carries the status value of the stored formula, and ImportGs looks at that value:
    // kFormulaRefused makes it refuse. The copy therefore starts from 0.
    exported.insert("nDelStatus", 0);
    ASSERT_EQ(Core().ImportGs(exported), 1);
    const QVariantMap copy = *Core().GetUserGsInfo2("COPY");
    // Only what the formula's author supplies is compared. Code and index number must differ
    // between the two, since both formulas are in the store at once.
    for (const char* key : {"acName", "lpszDefTxt", "lpszHelp", "aPara", "nParaNum"})
        EXPECT_EQ(copy.value(key), exported.value(key)) << key;
    EXPECT_EQ(copy.value("lpszPassword"), "");
}

TEST_F(UserFormula, ExportNeverCarriesThePassword) {
    // The record is filled by hand because the export function is static and needs no core or
    // store. Zeroing it first leaves the text pointer null and the other names empty.
    tag_INDEXINFO record{};
    std::strcpy(record.acCode, "P");
    std::strcpy(record.lpszPassword, "secret");
    const QVariantMap dict = KivCore::GetGsDicts(&record);
    // The key has to be present with an empty value; a reader of the dictionary can rely on
    // finding it.
    ASSERT_TRUE(dict.contains("lpszPassword"));
    EXPECT_EQ(dict.value("lpszPassword"), "");
    EXPECT_TRUE(KivCore::GetGsDicts(nullptr).isEmpty());

    // A record with nothing set: its null text pointer must give an empty string, and the fixed
    // arrays are exported at full length (4, 6 and 2 entries) even though they hold zeros.
    const tag_INDEXINFO blank{};
    const QVariantMap empty = KivCore::GetGsDicts(&blank);
    EXPECT_EQ(empty.value("acCode"), "");
    EXPECT_EQ(empty.value("lpszDefTxt"), "");
    EXPECT_EQ(empty.value("lpszHelp"), "");
    EXPECT_EQ(empty.value("afAddXAxis").toList().size(), 4);
    EXPECT_EQ(empty.value("fAxisValue").toList().size(), 6);
    EXPECT_EQ(empty.value("nFlag_Ver").toList().size(), 2);
    // The flag steers an import and is no part of the record, so an exported dictionary imported
    // again does send the message.
    EXPECT_FALSE(empty.contains("NOPUSHMSGFLAG"));
}

TEST_F(UserFormula, AddedMessageUnlessSuppressed) {
    KivCore& core = Core();
    RecordingSdk sdk(core);
    // The delegate is set before the first import, so an empty list below shows that the message
    // was suppressed and not that nobody was listening.
    core.setM_sdkDelegate(&sdk);
    ASSERT_EQ(core.ImportGs(Formula("QUIET")), 1);
    EXPECT_TRUE(sdk.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(PriGs())) << "saved all the same";

    // What counts is the missing key: the same dictionary without the flag announces itself.
    QVariantMap loud = Formula("LOUD");
    loud.remove("NOPUSHMSGFLAG");
    ASSERT_EQ(core.ImportGs(loud), 1);
    ASSERT_EQ(sdk.messages.size(), 1u);
    EXPECT_EQ(sdk.messages[0].value("MSGTYPE"), "ADDUSERGS");
    const QVariantMap gs = sdk.messages[0].value("GSDICTS").toMap();
    EXPECT_EQ(gs.value("acCode"), "LOUD");
    // The message carries -1 and not the formula's place in the store. A receiver that needs the
    // index has to look the formula up by its code.
    EXPECT_EQ(gs.value("nIndexNo").toInt(), -1);
    EXPECT_EQ(gs.value("nType").toInt(), kUserFormulaGroup);
    // Tested as a bit, because nDelStatus may hold other flags beside kFormulaUser.
    EXPECT_NE(gs.value("nDelStatus").toUInt() & kFormulaUser, 0u);
}

TEST_F(UserFormula, RefusedImportsLeaveTheStore) {
    KivCore& core = Core();
    // Taken before the refused imports, so the comparison at the end also notices a row that
    // returned 0 but was stored.
    const int nBefore = UserCount();
    QVariantMap refused = Formula("BADST");
    refused.insert("nDelStatus", kFormulaRefused);
    QVariantMap noName = Formula("X");
    noName.remove("acCode");
    QVariantMap noText = Formula("Y");
    noText.remove("lpszDefTxt");
    QVariantMap notGbk = Formula("Z");
    // The emoji has no GBK form. The import is refused as a whole; the formula is not stored with
    // a character lost, even though it stands inside a comment.
    notGbk.insert("lpszDefTxt", QStringLiteral("R:C; {\U0001F600}"));
    const QVariantMap rows[] = {
        Formula("BAD", "R:MA(C,;"),
        refused,
        noName,
        noText,
        notGbk,
        Formula("ABCDEFGHIJKLMN"),                  // 14 bytes
        Formula(QStringLiteral("一二三四五六七")),  // 14 bytes
        {},
    };
    // Name length is counted in GBK bytes: seven Chinese characters make 14 and are refused like
    // fourteen letters, while six of them and an A make 13 and are accepted below.
    for (const QVariantMap& row : rows)
        EXPECT_EQ(core.ImportGs(row), 0) << row.value("acCode").toString().toStdString();
    EXPECT_EQ(UserCount(), nBefore);
    EXPECT_EQ(core.ImportGs(Formula(QStringLiteral("一二三四五六A"))), 1) << "13 bytes fit";
}

TEST_F(UserFormula, SystemFormulasCountAsExisting) {
    KivCore& core = Core();
    // The check covers the whole store, so a user formula cannot be told from a system one by this
    // answer.
    EXPECT_EQ(core.IsUserGsExist("MACD"), 1);
    EXPECT_EQ(core.IsUserGsExist("NOSUCH"), 0);
    EXPECT_EQ(core.IsUserGsExist(""), 0);
    EXPECT_EQ(core.IsUserGsExist("macd"), 0) << "names compare exactly";
    ASSERT_EQ(core.ImportGs(Formula("MINE")), 1);
    EXPECT_EQ(core.IsUserGsExist("MINE"), 1);
}

TEST_F(UserFormula, ListAndInfoByIndex) {
    KivCore& core = Core();
    ASSERT_EQ(core.ImportGs(Formula("U1")), 1);
    ASSERT_EQ(core.ImportGs(Formula("U2")), 1);
    const QVariantList list = core.GetUserGsArr();
    ASSERT_EQ(list.size(), 2);
    for (const QVariant& item : list) {
        const QVariantMap entry = item.toMap();
        EXPECT_EQ(entry.size(), 3);
        // The listed index runs over the whole store and not over the user group, so it can be
        // passed on unchanged to GetUserGsInfo.
        const std::optional<QVariantMap> info = core.GetUserGsInfo(entry.value("nIndexNo").toInt());
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->value("acCode"), entry.value("acCode"));
    }
    EXPECT_FALSE(core.GetUserGsInfo(-1).has_value());
    // The formula count is the first index past the end; together with -1 it pins both edges of
    // the valid range.
    EXPECT_FALSE(core.GetUserGsInfo(core.GetTCalc()->GetFormulaCount(0)).has_value());
    EXPECT_FALSE(core.GetUserGsInfo2("NOSUCH").has_value());
}

// A deleted formula stays the default of no pane, in any breed.
TEST_F(UserFormula, DeleteResetsEveryDefaultNamingIt) {
    KivCore& core = Core();
    ASSERT_EQ(core.ImportGs(Formula("GONE")), 1);
    ZbxxInfo& z = *core.GetZbxxInfo();
    // Four defaults in three breeds name the formula, across both chart families and both main
    // panes. A reset that looked at one breed or at the sub-panes alone would leave one of them
    // pointing at a deleted formula.
    z.SetFxtFt2Zb_Def("GONE", "BREED_QH");
    z.SetZstZtZb_Def("GONE", "BREED_QH");
    z.SetZstFt5Zb_Def("GONE", "BREED_OT");
    z.SetFxtZtZb_Def("GONE", "BREED_SZSH");
    // The control: a default naming a different formula, in a breed where others are reset.
    z.SetFxtFt1Zb_Def("KDJ", "BREED_QH");
    ASSERT_EQ(core.DeleteGs("GONE"), 1);
    EXPECT_EQ(z.GetFxtFt2Zb_Def("BREED_QH"), "MACD");
    EXPECT_EQ(z.GetZstZtZb_Def("BREED_QH"), "MACD") << "the time-share main pane too";
    EXPECT_EQ(z.GetZstFt5Zb_Def("BREED_OT"), "MACD");
    EXPECT_EQ(z.GetFxtZtZb_Def("BREED_SZSH"), "MACD");
    EXPECT_EQ(z.GetFxtFt1Zb_Def("BREED_QH"), "KDJ") << "another formula's default stays";
    EXPECT_EQ(core.IsUserGsExist("GONE"), 0);

    // No formula of this name was ever stored, so the deletion returns 0. The defaults are cleared
    // regardless of that result, which also cures a default left over from a formula that is
    // already gone.
    z.SetFxtFt3Zb_Def("NEVER", "BREED_HK");
    EXPECT_EQ(core.DeleteGs("NEVER"), 0) << "no such user formula";
    EXPECT_EQ(z.GetFxtFt3Zb_Def("BREED_HK"), "MACD") << "reset all the same";
    EXPECT_EQ(core.DeleteGs("MACD"), 0) << "system formulas are not deleted";
    EXPECT_EQ(core.IsUserGsExist("MACD"), 1);
}

// Descriptions follow the formulas when a deletion renumbers them.
TEST_F(UserFormula, CatalogueFollowsImportAndDelete) {
    KivCore& core = Core();
    ASSERT_EQ(core.ImportGs(Formula("FIRST")), 1);
    ASSERT_EQ(core.ImportGs(Formula("SECOND")), 1);
    // FIRST was added before SECOND and so sits below it. If SECOND has index 101, deleting FIRST
    // moves it to 100, and 101 is then past the end of the catalogue.
    const int nSecond = core.GetUserGsInfo2("SECOND")->value("nIndexNo").toInt();
    ASSERT_TRUE(core.GetZbmx(nSecond).has_value());
    EXPECT_EQ(core.GetZbmx(nSecond)->zbName, "SECOND");
    ASSERT_EQ(core.DeleteGs("FIRST"), 1);
    const int nMoved = core.GetUserGsInfo2("SECOND")->value("nIndexNo").toInt();
    EXPECT_EQ(nMoved, nSecond - 1);
    ASSERT_TRUE(core.GetZbmx(nMoved).has_value());
    EXPECT_EQ(core.GetZbmx(nMoved)->zbName, "SECOND");
    EXPECT_FALSE(core.GetZbmx(nSecond).has_value());
}

TEST_F(UserFormula, ReloadReadsTheFileAgain) {
    KivCore& core = Core();
    ASSERT_EQ(core.ImportGs(Formula("R1")), 1);
    const std::filesystem::path kept = home.caches() + "/kept.dat";
    // The copy is taken between the two imports, so it holds R1 and not R2.
    std::filesystem::copy_file(PriGs(), kept);
    ASSERT_EQ(core.ImportGs(Formula("R2")), 1);
    // The file goes back to the older state while the core still has both formulas in memory. R2
    // can disappear only if the reload replaces the memory with the file's content and does not
    // merge the two. The copy option is needed because the target already exists.
    std::filesystem::copy_file(kept, PriGs(), std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(core.ReloadGs(), 1);
    EXPECT_EQ(core.IsUserGsExist("R1"), 1);
    EXPECT_EQ(core.IsUserGsExist("R2"), 0);
}

TEST(UserFormulaDict, ParameterEntriesAreReadWithBounds) {
    const QVariantMap base{{"acCode", "P"}, {"acName", ""}, {"lpszDefTxt", "R:C;"}};
    {
        QVariantMap dict = base;
        dict.insert("nParaNum", 3);
        // Two entries for a declared count of three: the third slot stays zero, but nParaNum keeps
        // the declared 3 and is not lowered to what was found.
        dict.insert("aPara", QVariantList{QVariantList{"N", 1, 9, 1, 5}, QVariantList{"M", 2, 8, 1, 4}});
        const auto formula = FormulaRecordFromDictionary(dict);
        ASSERT_NE(formula, nullptr);
        EXPECT_STREQ(formula->record.aPara[0].acParaName, "N");
        EXPECT_EQ(static_cast<float>(formula->record.aPara[1].nDefault), 4.0f);
        EXPECT_TRUE(SlotIsZero(formula->record.aPara[2])) << "two of three";
        EXPECT_EQ(formula->record.nParaNum, 3);
    }
    struct Row {
        const char* what;
        QVariant entry;
    };
    // Each row spoils one thing in one entry. The entry is dropped as a whole, leaving its slot
    // zero, and the formula itself is still built; no half-filled slot with a name but no bounds
    // may remain.
    const Row malformed[] = {
        {"array of four", QVariantList{"N", 1, 9, 1}},
        {"dictionary of four", QVariantMap{{"acParaName", "N"}, {"nMin", 1}, {"nMax", 9}, {"nStep", 1}}},
        {"dictionary without a name", QVariantMap{{"x", "N"}, {"nMin", 1}, {"nMax", 9}, {"nStep", 1}, {"nDefault", 5}}},
        {"name not text", QVariantList{7, 1, 9, 1, 5}},
        {"value not a number", QVariantList{"N", "one", 9, 1, 5}},
        {"a number", QVariant(5)},
    };
    for (const Row& row : malformed) {
        QVariantMap dict = base;
        dict.insert("nParaNum", 1);
        dict.insert("aPara", QVariantList{row.entry});
        const auto formula = FormulaRecordFromDictionary(dict);
        ASSERT_NE(formula, nullptr) << row.what;
        EXPECT_TRUE(SlotIsZero(formula->record.aPara[0])) << row.what;
    }
    {
        QVariantMap dict = base;
        dict.insert("nParaNum", 40);
        QVariantList entries;
        // Each default equals its position, so slot 15 holding 15 shows that entries keep their
        // order. The remaining 24 of the 40 have no slot to go to.
        for (int i = 0; i < 40; ++i) entries.push_back(QVariantList{QStringLiteral("P%1").arg(i), 0, 9, 1, i});
        dict.insert("aPara", entries);
        const auto formula = FormulaRecordFromDictionary(dict);
        ASSERT_NE(formula, nullptr);
        EXPECT_EQ(static_cast<float>(formula->record.aPara[15].nDefault), 15.0f) << "sixteen slots, no more";
    }
    {
        QVariantMap dict = base;
        dict.insert("nParaNum", 2);
        // The inner list is wrapped in a QVariant so that the outer braces clearly make a list
        // with one entry, not a copy of the inner list.
        dict.insert("aPara", QVariantList{QVariant(QVariantList{QStringLiteral("参数名称很长很长很长"), 0, 9, 1, 3})});
        const auto formula = FormulaRecordFromDictionary(dict);
        ASSERT_NE(formula, nullptr);
        // The ten characters take 20 bytes in GBK. Seven whole ones, 14 bytes, are kept; strlen
        // can measure them because the terminator is inside the field.
        EXPECT_EQ(std::strlen(formula->record.aPara[0].acParaName), 14u) << "cut on a character, with its terminator";
    }
}

}  // namespace
}  // namespace coretest

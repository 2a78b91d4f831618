// The editor page's commands: a table of (store state, call URL) against
// (answer scripts, store effect), and the texts the answers are made of.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>

#include <QJsonParseError>
#include <QRegularExpression>

#include "SessionManager/bridge/text/GbkText.h"
#include "formula/editor/GsEditText.h"
#include "gsedit_fixture.h"

namespace gsedittest {
namespace {

// The answer carries this run of blanks between lpszDefTxt and lpszHelp. Scripts are compared as
// whole strings, so the count must match exactly.
const QString kBlanks(41, QLatin1Char(' '));

// The answer script of the page's default answer function.
QString Answer(const QString& text, const QString& function = QStringLiteral("onAnswer")) {
    // The text goes in as it stands, without escaping, so callers must pass text that holds no
    // single quote, backslash or line break.
    return function + "(\"\",\"\",\"\",'" + text + "')";
}

// The expected record as the page receives it, with key order and blanks as in the answer. The
// empty name, nSet 0, nType 15 and nDelStatus 2 are fixed, so it fits user formulas without a
// name. The parameters come in as finished JSON.
QString RecordJson(int nIndex, const QString& code, const QString& text, const QString& help, int nParaNum,
                   int nLineNum, int nDrawMode, const QString& paras) {
    // The arg calls bind before the plus signs, so the second literal is filled on its own and
    // numbers its places from %1 again. The help goes in before the numbers; a help text holding a
    // mark such as %2 would be filled by the next call.
    return QStringLiteral("{\"nIndexNo\": %1,\"acCode\": \"%2\",\"acName\": \"\",\"lpszDefTxt\": \"%3\",")
               .arg(nIndex)
               .arg(code, text) +
           kBlanks +
           QStringLiteral(
               "\"lpszHelp\": \"%1\",\"nSet\": 0,\"nType\": 15,\"nParaNum\": %2,\"nLineNum\": %3,"
               "\"nDrawMode\": %4,\"nDelStatus\": 2,\"aPara\": [%5]}")
               .arg(help)
               .arg(nParaNum)
               .arg(nLineNum)
               .arg(nDrawMode)
               .arg(paras);
}

// The limits are variants so that a row can send fractions such as 2.6 as well as whole numbers.
// The step is 1 throughout.
QVariantMap Para(const QString& name, const QVariant& nMin, const QVariant& nMax, const QVariant& nDefault) {
    return {{"acParaName", name}, {"nMin", nMin}, {"nMax", nMax}, {"nStep", 1}, {"nDefault", nDefault}};
}

// The parameter N from 1 to 100 with default 5, needed by rows whose formula text uses N.
const QVariantList kParaN{Para("N", 1, 100, 5)};

// A missing record and a record without text both read as an empty string; rows that must tell
// them apart call FindFormula themselves. Latin-1 is enough because the texts compared are ASCII.
QString StoredText(const CMainCalcInterface& calc, const char* code) {
    const tag_INDEXINFO* record = calc.FindFormula(0, code);
    if (!record) return {};
    const char* text = record->lpszDefTxt;
    return text ? QString::fromLatin1(text) : QString();
}

// Every default slot of every breed, and the three quick lists.
const std::array<const char*, 9> kBreeds{"BREED_QH", "BREED_QQ",   "BREED_HK",      "BREED_IDX", "BREED_FE",
                                         "BREED_ZS", "BREED_SZSH", "BREED_DAYLINE", "BREED_OT"};

using Fix = GsEditTest;

// One command case. The test runs state, call, answers and effect in this order, and each gets the
// fixture, which holds the store, the editor and the recorded scripts. Only effect may be null;
// the others are called without a check.
struct Row {
    // Also becomes the name of the generated test, so it must be unique and hold no blanks or
    // punctuation.
    const char* name;
    std::function<void(Fix&)> state;
    // Makes the calls; answers what the last urlCall answered.
    std::function<int(Fix&)> call;
    // What urlCall must return: 1 when the web view may load the address, 0 when the call was
    // handled or refused.
    int nLoads;
    // A function rather than a fixed list, because some answers depend on the store after the
    // call, such as the index of a formula just added.
    std::function<QStringList(Fix&)> answers;
    std::function<void(Fix&)> effect;
};

// The count is compared with the one taken after the row's state ran, so formulas added by the
// state do not matter. A text replaced in place would not change the count; rows about changes
// compare the stored text as well.
void NoStoreEffect(Fix& f) {
    EXPECT_EQ(f.calc.GetFormulaCount(0), f.nCountBefore);
    EXPECT_TRUE(f.sdk.messages.empty());
    EXPECT_EQ(f.chooser.nFlag, 0);
    EXPECT_EQ(f.chooser.nReloads, 0);
}

// For calls that must send no script at all, which is also how saving, changing and refused
// records end.
QStringList None(Fix&) { return {}; }

const Row kRows[] = {
    {"NewFormulaFromChooserForMainChart", [](Fix& f) { f.Open(-1, 1, 1); },
     [](Fix& f) {
         // The script must call the function named in the URL, here onZb instead of the default.
         // Opening for the main chart (last argument 1) gives nDrawMode 1; the next row opens with
         // 0 and gets 2.
         return f.Call({{"zbFunc", "getZbInfo"}}, "onZb");
     },
     0, [](Fix&) { return QStringList{Answer(RecordJson(-1, "", "", "", 0, 0, 1, ""), "onZb")}; }, NoStoreEffect},
    {"NewFormulaForSubPane", [](Fix& f) { f.Open(-1, 1, 0); },
     [](Fix& f) {
         return f.Call({{"zbFunc", "getZbInfo"}});
     },
     0, [](Fix&) { return QStringList{Answer(RecordJson(-1, "", "", "", 0, 0, 2, ""))}; }, NoStoreEffect},
    {"StoredMinimumReachesThePageWhole",
     [](Fix& f) { f.Open(f.AddUserFormula("PMIN", "X:MA(C,N);", 2.6f, 100, 5), 0, 0); },
     [](Fix& f) {
         // The stored minimum 2.6 goes out as 3, rounded to a whole number. The opposite direction
         // differs: the next row sends 2.6 from the page and it is stored as 2.
         return f.Call({{"zbFunc", "getZbInfo"}});
     },
     0,
     [](Fix& f) {
         // The formula was added last, so its index is the count less one.
         return QStringList{
             Answer(RecordJson(f.calc.GetFormulaCount(0) - 1, "PMIN", "X:MA(C,N);", "", 1, 1, 2,
                               "{\"acParaName\":\"N\",\"nMin\":3,\"nMax\":100,\"nStep\":1,\"nDefault\":5}"))};
     },
     [](Fix& f) { EXPECT_EQ(f.editor->m_straccode(), "PMIN"); }},
    {"PageNumbersStoredAsWholeFloats", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // Fractions from the page are cut, not rounded: 2.6 becomes 2 and 7.9 becomes 7.
         return f.Call(
             {{"zbFunc", "setParam"}, {"result", 1}, {"zbInfo", ZbInfo("P7", "X:N;", {Para("N", 2.6, 7.9, 7)})}});
     },
     0, None,
     [](Fix& f) {
         const tag_ParaInfo& p = f.editor->record().aPara[0];
         EXPECT_EQ(int{f.editor->record().nParaNum}, 1);
         EXPECT_EQ(float{p.nDefault}, 7.0f);
         EXPECT_EQ(float{p.nMin}, 2.0f) << "read as an integer";
         EXPECT_EQ(float{p.nMax}, 7.0f);
         EXPECT_STREQ(p.acParaName, "N");
     }},
    {"SetParamWithoutResultTakesNothing", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // The same kind of info as in the row above, but result 0 means that the record must stay
         // blank.
         return f.Call({{"zbFunc", "setParam"}, {"result", 0}, {"zbInfo", ZbInfo("P7", "X:N;", kParaN)}});
     },
     0, None, [](Fix& f) { EXPECT_STREQ(f.editor->record().acCode, ""); }},
    {"QuotesAndLineBreaksEscaped", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         QVariantMap info = ZbInfo("QT", "A:=1;\nT:='x\"y';");
         // RecordJson expects an empty name, so the name that ZbInfo filled in has to go.
         info["acName"] = QString();
         info["lpszHelp"] = QStringLiteral("第一行\r\n第二行");
         f.Call({{"zbFunc", "setParam"}, {"result", 1}, {"zbInfo", info}});
         return f.Call({{"zbFunc", "getZbInfo"}});
     },
     0,
     [](Fix&) {
         // CR LF and a lone line feed each become one break mark. Quotes in the formula text
         // travel as marks too, dyh for the single and syh for the double one.
         return QStringList{
             Answer(RecordJson(-1, "QT", "A:=1;<br>T:=<dyh>x<syh>y<dyh>;", "第一行<br>第二行", 0, 0, 2, ""))};
     },
     NoStoreEffect},
    {"CheckUsableName", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         return f.Call({{"zbFunc", "checkAcCode"}, {"acCode", "MYZB"}});
     },
     0, [](Fix&) { return QStringList{Answer("{\"result\":1, \"msg\":\"\"}")}; }, NoStoreEffect},
    {"CheckNumericName", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         return f.Call({{"zbFunc", "checkAcCode"}, {"acCode", "123"}});
     },
     0,
     [](Fix&) {
         // Answers are compared character by character: the first comma here is a half-width one,
         // while the message for a taken name has a full-width comma in that place.
         return QStringList{Answer("{\"result\":0, \"msg\":\"您新建的公式,名称为数字,不符合命名标准,请重新命名!\"}")};
     },
     NoStoreEffect},
    {"CheckTakenName", [](Fix& f) { f.Open(f.AddUserFormula("TAKEN", "X:C;")); },
     [](Fix& f) {
         // The lower-case spelling must clash with the stored TAKEN, so names are compared without
         // regard to case.
         return f.Call({{"zbFunc", "checkAcCode"}, {"acCode", "taken"}});
     },
     0,
     [](Fix&) {
         return QStringList{Answer("{\"result\":0, \"msg\":\"您新建的公式，名称与已有的公式名称重名,请重新命名!\"}")};
     },
     nullptr},
    {"CheckNameOfFourteenBytes", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // The limit counts bytes, not characters. These 14 ASCII letters are one byte over the 13
         // allowed.
         return f.Call({{"zbFunc", "checkAcCode"}, {"acCode", "ABCDEFGHIJKLMN"}});
     },
     0, [](Fix&) { return QStringList{Answer("{\"result\":0, \"msg\":\"公式名称不能超过13个字节,请重新命名!\"}")}; },
     NoStoreEffect},
    {"CheckWithoutName", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // Without a name there is nothing to judge, so the page gets no answer instead of a
         // refusal.
         return f.Call({{"zbFunc", "checkAcCode"}});
     },
     0, None, NoStoreEffect},
    {"ResetToTakenNameKeepsRecord", [](Fix& f) { f.Open(f.AddUserFormula("KEEP", "X:C;")); },
     [](Fix& f) {
         // MACD is the name of a system formula. The call also brings a changed text, X:C*2;,
         // which must be dropped together with the name.
         return f.Call({{"zbFunc", "resetAcCode"}, {"newAcCode", "MACD"}, {"zbInfo", ZbInfo("KEEP", "X:C*2;")}});
     },
     0, None,
     [](Fix& f) {
         EXPECT_STREQ(f.editor->record().acCode, "KEEP");
         EXPECT_STREQ(static_cast<const char*>(f.editor->record().lpszDefTxt), "X:C;")
             << "an unusable name takes nothing";
     }},
    {"RenameAToB",
     [](Fix& f) {
         // Puts A into three quick lists and the default slots of each breed. The neighbours MA
         // and AA contain the letter A, so a rename by plain text replacement would show, for
         // example as MB,B,BOLL.
         const int nA = f.AddUserFormula("A", "X:MA(C,N);");
         f.zbxx.SetFxtZtCyZb("MA,A,BOLL", "111");
         f.zbxx.SetFxtFtCyZb("A", "111");
         f.zbxx.SetZstFtCyZb("VOL,AA", "111");
         for (const char* breed : kBreeds) {
             f.zbxx.SetFxtZtZb_Def("A", breed);
             f.zbxx.SetFxtFt1Zb_Def("A", breed);
             f.zbxx.SetFxtFt2Zb_Def("A", breed);
             f.zbxx.SetFxtFt3Zb_Def("A", breed);
             f.zbxx.SetFxtFt4Zb_Def("A", breed);
             f.zbxx.SetFxtFt5Zb_Def("A", breed);
             f.zbxx.SetZstZtZb_Def("A", breed);
             f.zbxx.SetZstFt1Zb_Def("A", breed);
             f.zbxx.SetZstFtZb_Def("A", breed);
             f.zbxx.SetZstFt3Zb_Def("A", breed);
             f.zbxx.SetZstFt4Zb_Def("A", breed);
             // This one slot holds AA and serves as the control: it must survive the rename.
             f.zbxx.SetZstFt5Zb_Def("AA", breed);
         }
         f.Open(nA, 1, 0);
     },
     [](Fix& f) {
         // A rename takes two calls. The first gives the open record its new name, the second
         // stores the record under it. The second call names only B, so the editor has to remember
         // that the stored formula is still called A.
         EXPECT_EQ(
             f.Call({{"zbFunc", "resetAcCode"}, {"newAcCode", "B"}, {"zbInfo", ZbInfo("A", "X:MA(C,N);", kParaN)}}), 0);
         return f.Call({{"zbFunc", "changeZb"}, {"zbInfo", ZbInfo("B", "X:MA(C,N);", kParaN)}});
     },
     0, None,
     [](Fix& f) {
         // The formula must have moved, not been copied: B exists and A is gone.
         ASSERT_NE(f.calc.FindFormula(0, "B"), nullptr);
         EXPECT_EQ(f.calc.FindFormula(0, "A"), nullptr);
         EXPECT_EQ(f.zbxx.GetFxtZtCyZb("111"), "MA,B,BOLL");
         EXPECT_EQ(f.zbxx.GetFxtFtCyZb("111"), "B");
         EXPECT_EQ(f.zbxx.GetZstFtCyZb("111"), "VOL,AA") << "only whole names are renamed";
         // Eleven slots per breed must follow the rename; the twelfth holds AA and must not.
         for (const char* breed : kBreeds) {
             for (const auto& value :
                  {f.zbxx.GetFxtZtZb_Def(breed), f.zbxx.GetFxtFt1Zb_Def(breed), f.zbxx.GetFxtFt2Zb_Def(breed),
                   f.zbxx.GetFxtFt3Zb_Def(breed), f.zbxx.GetFxtFt4Zb_Def(breed), f.zbxx.GetFxtFt5Zb_Def(breed),
                   f.zbxx.GetZstZtZb_Def(breed), f.zbxx.GetZstFt1Zb_Def(breed), f.zbxx.GetZstFtZb_Def(breed),
                   f.zbxx.GetZstFt3Zb_Def(breed), f.zbxx.GetZstFt4Zb_Def(breed)}) {
                 EXPECT_EQ(value, "B") << breed;
             }
             EXPECT_EQ(f.zbxx.GetZstFt5Zb_Def(breed), "AA") << breed;
         }
         // One message goes out for the whole rename, and it carries the record under its new
         // name.
         ASSERT_EQ(f.sdk.messages.size(), 1u);
         EXPECT_EQ(f.sdk.messages[0].value("MSGTYPE"), "ADDUSERGS");
         EXPECT_EQ(f.sdk.messages[0].value("GSDICTS").toMap().value("acCode"), "B");
         EXPECT_EQ(f.chooser.nFlag, 1);
         EXPECT_EQ(f.chooser.nReloads, 1);
         EXPECT_EQ(f.editor->m_straccode(), "A") << "the old name is kept";
         // Reading the formulas again from the file shows that the rename was written and not just
         // made in memory.
         ASSERT_TRUE(f.calc.ReloadUserFormulas()) << "the file holds the change";
         EXPECT_NE(f.calc.FindFormula(0, "B"), nullptr);
         EXPECT_EQ(f.calc.FindFormula(0, "A"), nullptr);
     }},
    {"SaveNewFormula", [](Fix& f) { f.Open(-1, 1, 1); },
     [](Fix& f) {
         // A new formula needs no earlier setParam or compileZb; the info sent with the save is
         // enough.
         return f.Call({{"zbFunc", "saveZb"}, {"zbInfo", ZbInfo("NEWF", "X:MA(C,N);", kParaN)}});
     },
     0, None,
     [](Fix& f) {
         const tag_INDEXINFO* stored = f.calc.FindFormula(0, "NEWF");
         ASSERT_NE(stored, nullptr);
         // The compiled form belongs to the stored record alone. The editor's own record must not
         // point to it, or two records would share one compiled form.
         EXPECT_NE(static_cast<const void*>(stored->pCompiled), nullptr) << "the store compiles its own copy";
         EXPECT_EQ(static_cast<const void*>(f.editor->record().pCompiled), nullptr);
         EXPECT_EQ(float{stored->aPara[0].nDefault}, 5.0f);
         // The catalogue must keep one entry for each formula in the store, so saving has to
         // extend both.
         EXPECT_EQ(f.zbxx.zbmxs.size(), static_cast<std::size_t>(f.calc.GetFormulaCount(0)))
             << "the catalogue describes the new formula too";
         ASSERT_EQ(f.sdk.messages.size(), 1u);
         EXPECT_EQ(f.chooser.nReloads, 1);
         // The reload comes after the checks through stored, since the pointer must not be relied
         // on once the store has been read anew.
         ASSERT_TRUE(f.calc.ReloadUserFormulas());
         EXPECT_NE(f.calc.FindFormula(0, "NEWF"), nullptr);
     }},
    {"SaveFromAnotherWindowDoesNotReloadChooser", [](Fix& f) { f.Open(-1, 0, 1); },
     [](Fix& f) {
         // Opened with 0 as the second argument, so not from the chooser. The flag is still set,
         // which leaves the chooser to reload later, but no reload happens now.
         return f.Call({{"zbFunc", "saveZb"}, {"zbInfo", ZbInfo("NEWG", "X:C;")}});
     },
     0, None,
     [](Fix& f) {
         EXPECT_NE(f.calc.FindFormula(0, "NEWG"), nullptr);
         EXPECT_EQ(f.chooser.nFlag, 1);
         EXPECT_EQ(f.chooser.nReloads, 0);
     }},
    {"SaveTextThatDoesNotCompile", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // The call of MA is never closed, so the text does not compile. Nothing may be stored,
         // and the page is sent no script about it.
         return f.Call({{"zbFunc", "saveZb"}, {"zbInfo", ZbInfo("BAD", "X:MA(C,;")}});
     },
     0, None,
     [](Fix& f) {
         EXPECT_EQ(f.calc.FindFormula(0, "BAD"), nullptr);
         NoStoreEffect(f);
     }},
    {"SaveAfterCompileTakesTheNewText", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // The first call compiles a good text, the second saves a broken one under the same name.
         // The one expected answer belongs to the compile; the save must judge the text it was
         // sent itself.
         f.Call({{"zbFunc", "compileZb"}, {"zbInfo", ZbInfo("FRESH", "X:C;")}});
         return f.Call({{"zbFunc", "saveZb"}, {"zbInfo", ZbInfo("FRESH", "X:MA(C,;")}});
     },
     0, [](Fix&) { return QStringList{Answer("{\"result\":1, \"msg\":\"编译成功\"}")}; },
     [](Fix& f) { EXPECT_EQ(f.calc.FindFormula(0, "FRESH"), nullptr) << "an earlier compile is never saved"; }},
    {"CompileSucceeds", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         return f.Call({{"zbFunc", "compileZb"}, {"zbInfo", ZbInfo("OKF", "X:MA(C,N);", kParaN)}});
     },
     0, [](Fix&) { return QStringList{Answer("{\"result\":1, \"msg\":\"编译成功\"}")}; },
     [](Fix& f) {
         // Compiling here is a trial: the output count is kept (one line, X), the compiled form is
         // not, and the store stays as it was.
         EXPECT_EQ(static_cast<const void*>(f.editor->record().pCompiled), nullptr);
         EXPECT_EQ(int{f.editor->record().nLineNum}, 1);
         NoStoreEffect(f);
     }},
    {"ChangeSameNameReplacesText", [](Fix& f) { f.Open(f.AddUserFormula("C1", "X:MA(C,N);")); },
     [](Fix& f) {
         // Both the output name and the expression change while the formula's name stays, so this
         // is a replacement in place.
         return f.Call({{"zbFunc", "changeZb"}, {"zbInfo", ZbInfo("C1", "Y:MA(C,N)*2;", kParaN)}});
     },
     0, None,
     [](Fix& f) {
         EXPECT_EQ(StoredText(f.calc, "C1"), "Y:MA(C,N)*2;");
         const tag_INDEXINFO* stored = f.calc.FindFormula(0, "C1");
         // The formula was added last, so an unchanged place means index count - 1. The user mark
         // and a compiled form must also survive the replacement.
         EXPECT_EQ(int{stored->nIndexNo}, f.calc.GetFormulaCount(0) - 1) << "the record keeps its place";
         EXPECT_TRUE(stored->nDelStatus & kFormulaUser);
         EXPECT_NE(static_cast<const void*>(stored->pCompiled), nullptr);
         EXPECT_EQ(f.sdk.messages.size(), 1u);
     }},
    {"ChangeToTextThatDoesNotCompileKeepsStored", [](Fix& f) { f.Open(f.AddUserFormula("C2", "X:MA(C,N);")); },
     [](Fix& f) {
         return f.Call({{"zbFunc", "changeZb"}, {"zbInfo", ZbInfo("C2", "Y:MA(C,;", kParaN)}});
     },
     0, None,
     [](Fix& f) {
         // The old text and its compiled form must both still be there, so the new text has to be
         // compiled before the stored record is touched.
         EXPECT_EQ(StoredText(f.calc, "C2"), "X:MA(C,N);");
         EXPECT_NE(static_cast<const void*>(f.calc.FindFormula(0, "C2")->pCompiled), nullptr);
         EXPECT_TRUE(f.sdk.messages.empty());
     }},
    {"ChangeOfSystemFormulaRefused", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // The editor was opened for a new formula, yet the info names a system formula. Its text
         // must not change, which the unchanged count alone would not show.
         return f.Call({{"zbFunc", "changeZb"}, {"zbInfo", ZbInfo("MACD", "X:C;")}});
     },
     0, None,
     [](Fix& f) {
         EXPECT_NE(StoredText(f.calc, "MACD"), "X:C;");
         NoStoreEffect(f);
     }},
    {"InfoWithoutNameRefused", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         QVariantMap info = ZbInfo("X1", "X:C;");
         // The whole info is refused without a code, so even its text must not reach the record.
         info.remove("acCode");
         return f.Call({{"zbFunc", "compileZb"}, {"zbInfo", info}});
     },
     0, None, [](Fix& f) { EXPECT_EQ(static_cast<const void*>(f.editor->record().lpszDefTxt), nullptr); }},
    {"InfoWithNameOfFourteenBytesRefused", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // The 13-byte limit holds on saving as well, whether or not the page asked checkAcCode
         // first. The name must not be cut to fit either: the record's code stays empty.
         return f.Call({{"zbFunc", "saveZb"}, {"zbInfo", ZbInfo("ABCDEFGHIJKLMN", "X:C;")}});
     },
     0, None,
     [](Fix& f) {
         EXPECT_STREQ(f.editor->record().acCode, "");
         NoStoreEffect(f);
     }},
    {"InfoWithParameterNotADictionaryRefused", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // One parameter that is a list instead of a dictionary refuses the whole info, so the
         // code X1 is not taken either.
         return f.Call({{"zbFunc", "setParam"},
                        {"result", 1},
                        {"zbInfo", ZbInfo("X1", "X:C;", {QVariant(QVariantList{"N", 1})})}});
     },
     0, None, [](Fix& f) { EXPECT_STREQ(f.editor->record().acCode, ""); }},
    {"MoreParametersThanTheRecordHolds", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // Twenty parameters are sent and the count claims 40. Parameter i has default i, so the
         // expected 15 in the last place shows that the first ones were kept in order and the rest
         // dropped.
         QVariantList paras;
         for (int i = 0; i < 20; ++i) paras.push_back(Para(QStringLiteral("P%1").arg(i), 0, 9, i));
         QVariantMap info = ZbInfo("MANY", "X:C;", paras);
         info["nParaNum"] = 40;
         return f.Call({{"zbFunc", "setParam"}, {"result", 1}, {"zbInfo", info}});
     },
     0, None,
     [](Fix& f) {
         EXPECT_EQ(int{f.editor->record().nParaNum}, kMaxFormulaParams);
         EXPECT_EQ(float{f.editor->record().aPara[kMaxFormulaParams - 1].nDefault}, 15.0f);
     }},
    {"StickupAnswersNothing", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // A known command that must be taken without loading, script or change to the store;
         // copyZb below behaves alike.
         return f.Call({{"zbFunc", "stickupZb"}});
     },
     0, None, NoStoreEffect},
    {"CopyAnswersNothing", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         return f.Call({{"zbFunc", "copyZb"}});
     },
     0, None, NoStoreEffect},
    {"LinkInsideThePageLoads", [](Fix& f) { f.Open(-1); },
     [](Fix& f) { return f.editor->urlCall("https://example.com/help.html", f.EditorPage()); }, 1, None, NoStoreEffect},
    {"OtherLocalPageLoads", [](Fix& f) { f.Open(-1); },
     [](Fix& f) { return f.editor->urlCall(QUrl::fromLocalFile("/tmp/other.html").toString(), f.EditorPage()); }, 1,
     None, NoStoreEffect},
    {"CallFromAnotherSiteRefused", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // The call itself is well formed and the path ends like the real page's. What refuses it
         // is the address of the calling page, which is not in the local page folder.
         return f.editor->urlCall(CallUrl({{"zbFunc", "getZbInfo"}}),
                                  QUrl("https://example.com/kivgsedit/indexedit.html"));
     },
     0, None, NoStoreEffect},
    {"CallFromNeighbouringFolderRefused", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // The folder name with -copy added begins with the real folder's path, so a plain
         // comparison of beginnings would let it in.
         return f.editor->urlCall(CallUrl({{"zbFunc", "getZbInfo"}}),
                                  QUrl::fromLocalFile(f.PageFolder() + "-copy/indexedit.html"));
     },
     0, None, NoStoreEffect},
    {"CallFromFolderAboveRefused", [](Fix& f) { f.Open(-1); },
     [](Fix& f) {
         // The path starts inside the page folder and leaves it through the two dots, so it has to
         // be resolved before it is compared.
         return f.editor->urlCall(CallUrl({{"zbFunc", "getZbInfo"}}),
                                  QUrl::fromLocalFile(f.PageFolder() + "/../evil.html"));
     },
     0, None, NoStoreEffect},
};

// Lets gtest print a failing row by its name; without it the row's raw bytes would be shown. It
// must stand in the same namespace as Row to be found.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class GsEditDispatch : public GsEditTest, public ::testing::WithParamInterface<Row> {};

TEST_P(GsEditDispatch, AnswersAndEffects) {
    const Row& row = GetParam();
    row.state(*this);
    // Taken after the state and before the call, so NoStoreEffect sees just what the call did.
    nCountBefore = calc.GetFormulaCount(0);
    // The call must run before the answers are built, since some of them read the store it may
    // have changed.
    EXPECT_EQ(row.call(*this), row.nLoads);
    EXPECT_EQ(scripts, row.answers(*this));
    if (row.effect) row.effect(*this);
}

INSTANTIATE_TEST_SUITE_P(Commands, GsEditDispatch, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Call URLs that are not well formed never load and are never answered.
TEST_F(GsEditTest, MalformedCallsIgnored) {
    // Each address breaks one thing: the function part missing, a wrong word in one of the fixed
    // parts, JSON that is an array, empty or broken, a function name that is no plain name or is
    // empty, and an unknown command.
    Open(-1);
    const QString getInfo = CallUrl({{"zbFunc", "getZbInfo"}});
    const QString json = QString::fromLatin1(QUrl::toPercentEncoding("{\"zbFunc\":\"getZbInfo\"}"));
    for (const QString& url : {
             QStringLiteral("kiv-frame:WebCall;;0;;kivBjzb;;") + json,
             CallUrl({{"zbFunc", "getZbInfo"}}, "onAnswer", "Other"),
             CallUrl({{"zbFunc", "getZbInfo"}}, "onAnswer", "WebCall", "other"),
             QStringLiteral("kiv-frame:WebCall;;0;;kivBjzb;;%5B1%2C2%5D;;onAnswer"),
             QStringLiteral("kiv-frame:WebCall;;0;;kivBjzb;;%7B%7D;;onAnswer"),
             QStringLiteral("kiv-frame:WebCall;;0;;kivBjzb;;%7Bnot json;;onAnswer"),
             CallUrl({{"zbFunc", "getZbInfo"}}, "alert(1)//"),
             CallUrl({{"zbFunc", "getZbInfo"}}, ""),
             CallUrl({{"zbFunc", "unknown"}}),
         }) {
        EXPECT_EQ(editor->urlCall(url, EditorPage()), 0) << url.toStdString();
    }
    EXPECT_TRUE(scripts.isEmpty()) << scripts.join('\n').toStdString();
    // The good call comes last and must give exactly one script, so the refusals left neither a
    // late answer nor a blocked editor.
    EXPECT_EQ(editor->urlCall(getInfo, EditorPage()), 0);
    EXPECT_EQ(scripts.size(), 1) << "the same editor still answers a good call";
}

// The script string's escapes undone, as the page's script engine reads it.
QString UnquoteScript(const QString& quoted) {
    // Undoes the script layer only; the result is still JSON text. Besides n, r and u, an escaped
    // character stands for itself, which covers the quote, the backslash and the slash.
    QString out;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept, which also keeps the read
        // of the next character inside the string.
        if (quoted[i] != '\\' || i + 1 == quoted.size()) {
            out += quoted[i];
            continue;
        }
        const QChar c = quoted[++i];
        if (c == 'n') {
            out += '\n';
        } else if (c == 'r') {
            out += '\r';
        } else if (c == 'u') {
            out += QChar(quoted.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else {
            out += c;
        }
    }
    return out;
}

// A name holding quotes and a backslash still gives the page valid JSON,
// and the answer string cannot end early.
TEST_F(GsEditTest, RecordWithQuotesAndBackslashGivesValidJson) {
    Open(-1);
    // The code holds both kinds of quote and a backslash, and the text holds a closing script tag,
    // so each escape is needed in one answer.
    QVariantMap info = ZbInfo("Q'\"\\", "X:C;</script>");
    info["acName"] = QStringLiteral("名称'");
    Call({{"zbFunc", "setParam"}, {"result", 1}, {"zbInfo", info}});
    Call({{"zbFunc", "getZbInfo"}});
    ASSERT_EQ(scripts.size(), 1);
    const QString& script = scripts[0];
    const QString prefix = "onAnswer(\"\",\"\",\"\",'";
    ASSERT_TRUE(script.startsWith(prefix) && script.endsWith("')")) << script.toStdString();
    // Cuts off the prefix and the closing quote and bracket, leaving the inside of the script
    // string.
    const QString quoted = script.mid(prefix.size(), script.size() - prefix.size() - 2);
    // Finds a quote at the start or after anything but a backslash; such a quote would end the
    // string early.
    EXPECT_FALSE(quoted.contains(QRegularExpression("(^|[^\\\\])'"))) << "no unescaped quote";
    EXPECT_FALSE(quoted.contains("</")) << quoted.toStdString();
    QJsonParseError error;
    // Two layers come off in order, the script string first and then the JSON. The one backslash
    // of the name is two in the JSON and four in the script.
    const QJsonDocument json = QJsonDocument::fromJson(UnquoteScript(quoted).toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    // Quotes in the code and the name come back as themselves through JSON escapes, unlike those
    // in the formula text, which travel as marks.
    EXPECT_EQ(json["acCode"].toString(), "Q'\"\\");
    EXPECT_EQ(json["acName"].toString(), QStringLiteral("名称'"));
    EXPECT_EQ(json["lpszDefTxt"].toString(), "X:C;</script>");
}

// A stored value that is no number reaches the page as 0, never as text
// JSON cannot read.
TEST_F(GsEditTest, ParameterValueThatIsNoNumberReadsAsZero) {
    // The record is built by hand to put NaN and infinity straight into the limits. The zeroed
    // rest gives nStep 0 and nDefault 0.
    tag_INDEXINFO record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    std::strcpy(record.acCode, "NAN");
    record.nParaNum = 1;
    std::strcpy(record.aPara[0].acParaName, "N");
    record.aPara[0].nMin = std::numeric_limits<float>::quiet_NaN();
    record.aPara[0].nMax = std::numeric_limits<float>::infinity();
    // This editor is not made by Open, so the test itself sets the page folder that callers are
    // checked against and the receiver that collects the scripts.
    editor = std::make_unique<KivGsEditBridge>(services, &record, "NAN");
    editor->SetPageFolder(PageFolder());
    editor->SetEvaluate([this](const QString& script) { scripts.push_back(script); });
    Call({{"zbFunc", "getZbInfo"}});
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts[0].contains("{\"acParaName\":\"N\",\"nMin\":0,\"nMax\":0,\"nStep\":0,\"nDefault\":0}"))
        << scripts[0].toStdString();
}

// The line separators U+2028 and U+2029 are escaped because older script engines end a string
// literal at them. A lone < stays, and only the slash of a closing tag gets a backslash. A
// backslash followed by a quote becomes four characters, so the added backslashes must not be
// escaped again.
TEST(GsEditText, SingleQuotedScriptEscapes) {
    struct Case {
        QString text;
        QString escaped;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"plain", "plain"},
             {"a'b", "a\\'b"},
             {"back\\slash", "back\\\\slash"},
             {"l1\r\nl2", "l1\\r\\nl2"},
             {QStringLiteral("p\u2028q\u2029"), "p\\u2028q\\u2029"},
             {"</script><b>", "<\\/script><b>"},
             {"<", "<"},
             {"\\'", "\\\\\\'"},
         }) {
        EXPECT_EQ(kiv::formula::SingleQuotedScript(c.text), c.escaped) << c.text.toStdString();
    }
}

TEST(GsEditText, AnswerScriptNeedsPlainFunctionName) {
    EXPECT_EQ(kiv::formula::AnswerScript("cb_1", "x'y"), "cb_1(\"\",\"\",\"\",'x\\'y')");
    // These fail in turn by being empty, starting with a digit, or holding a dot, brackets, a
    // blank or a semicolon. The refusal is an empty script, so there is nothing to run.
    for (const char* name : {"", "1cb", "a.b", "alert(1)//", "a b", "cb;x"}) {
        EXPECT_TRUE(kiv::formula::AnswerScript(name, "x").isEmpty()) << name;
    }
}

TEST(GsEditText, AnswerLineBreaksInOrder) {
    // CR LF is one break and not two, a lone CR stays, and /n after a letter is a division.
    EXPECT_EQ(kiv::formula::AnswerLineBreaks("a\r\nb\nc/nd\re"), "a<br>b<br>c/nd\re") << "c/nd divides";
    // After a semicolon no division can stand, so /n there is the old form of a line break.
    EXPECT_EQ(kiv::formula::AnswerLineBreaks("a;/nb"), "a;<br>b");
    // PageText also turns quotes into marks. The final /n follows a quote and not a semicolon, so
    // it stays.
    EXPECT_EQ(kiv::formula::PageText("a\r\n'b'\"c\"/n"), "a<br><dyh>b<dyh><syh>c<syh>/n");
    EXPECT_EQ(kiv::formula::PageText("n:=2;/nX:C/n;"), "n:=2;<br>X:C/n;");
    EXPECT_EQ(kiv::formula::FormulaText("a<br>b/r/nc/nd"), "a\nb/r/nc/nd");
    // After a semicolon the pair /r/n gives a single line feed; in the line above the same pair
    // follows a letter and is left alone.
    EXPECT_EQ(kiv::formula::FormulaText("a;/r/nc;/nd"), "a;\nc;\nd");
}

// An XML block answer: the text of the length at byte 23 from byte 27 on,
// never read past the data.
TEST(GsEditText, XmlBlockTextCutAtEveryLength) {
    // Four Chinese characters of two bytes and four ASCII ones make 12 bytes in GBK, so the length
    // counts bytes, not characters.
    const QByteArray text = UTF8ToGBK(QStringLiteral("公式说明 F10"));
    QByteArray data(23, 'h');
    const quint32 nLength = static_cast<quint32>(text.size());
    // The length is stored lowest byte first: 12 becomes 0C 00 00 00 in bytes 23 to 26.
    for (int i = 0; i < 4; ++i) data.append(static_cast<char>((nLength >> (8 * i)) & 0xFF));
    data.append(text);
    // Bytes after the text show that the stored length ends it, not the end of the data.
    data.append("tail");
    const auto answer = [](const QByteArray& bytes, int nError = 0) {
        return QVariantMap{{"ERR_CODE", nError}, {"KEY_DATA", bytes}};
    };
    EXPECT_EQ(kiv::formula::XmlBlockText(answer(data)), QStringLiteral("公式说明 F10"));
    EXPECT_EQ(kiv::formula::XmlBlockText(answer(data, -1)), std::nullopt) << "an error answer";
    // Tries each cut from 0 to 38 bytes, through the header, the length and the text. The first
    // size that holds the whole text is 27 + 12 = 39.
    for (qsizetype n = 0; n < 27 + text.size(); ++n) {
        EXPECT_EQ(kiv::formula::XmlBlockText(answer(data.left(n))), std::nullopt) << n;
    }
    QByteArray zero = data;
    zero[23] = zero[24] = zero[25] = zero[26] = 0;
    EXPECT_EQ(kiv::formula::XmlBlockText(answer(zero)), std::nullopt) << "a zero length";
    QByteArray huge = data;
    // Setting the highest length byte gives 4278190092, far past the 43 bytes present and negative
    // if read as a signed 32-bit number. The answer must be refused, not cut to what is there.
    huge[26] = static_cast<char>(0xFF);
    EXPECT_EQ(kiv::formula::XmlBlockText(answer(huge)), std::nullopt) << "a length past the data";
}

}  // namespace
}  // namespace gsedittest

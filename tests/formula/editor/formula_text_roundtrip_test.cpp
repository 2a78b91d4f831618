// A formula's text keeps its meaning on every way it travels: exported to
// a dictionary and imported again, and shown in the editor's page and sent
// back. The measure is the compiled form: the text that comes back compiles
// into the same rows as the text that went.
#include <gtest/gtest.h>

#include <cstring>

#include <QString>

#include "SessionManager/bridge/text/GbkText.h"
#include "formula/editor/GsEditText.h"
#include "formula/formula_test_support.h"
#include "formula/system_formulas.h"
#include "quote/core/UserFormulaDict.h"

namespace {

using formulatest::Record;

// A record like the given one (its parameters and outputs) holding the GBK
// text, with no compiled form yet.
Record RecordLike(const tag_INDEXINFO& like, const std::string& gbk) {
    Record r = formulatest::MakeRecord("RT", "");
    delete[] r->lpszDefTxt;
    std::memcpy(static_cast<void*>(r.get()), &like, sizeof like);
    r->lpszDefTxt = new char[gbk.size() + 1];
    std::memcpy(r->lpszDefTxt, gbk.c_str(), gbk.size() + 1);
    r->lpszParaTxt = nullptr;
    r->lpszHelp = nullptr;
    r->pCompiled = nullptr;
    return r;
}

// The compiled rows of a GBK text in a record like the given one, or the
// compiler's refusal.
std::string CompiledForm(CMainCalcInterface& calc, const tag_INDEXINFO& like, const std::string& gbk) {
    Record r = RecordLike(like, gbk);
    if (calc.CompileFormula(r.get()) != 1) return "<refused>";
    return formulatest::Dump(r->pCompiled);
}

// Exported as the quote core exports a formula, imported as it imports one.
std::string ThroughExportAndImport(const tag_INDEXINFO& like, const std::string& gbk) {
    Record r = RecordLike(like, gbk);
    const QVariantMap dict = kiv::quote::FormulaDictionary(r.get());
    const std::unique_ptr<kiv::quote::FormulaRecord> back = kiv::quote::FormulaRecordFromDictionary(dict);
    if (!back) return "<refused>";
    return back->record.lpszDefTxt;
}

// Shown in the editor's page and sent back: the page reads "<br>", "<dyh>"
// and "<syh>" into line breaks and quotes and writes line breaks as "<br>"
// (webApp/app/mainhtml/kivgsedit/indexedit.js).
std::string ThroughTheEditor(const std::string& gbk) {
    QString shown = kiv::formula::PageText(
        DecodeGB18030(QByteArrayView(gbk.data(), static_cast<qsizetype>(gbk.size()))).value_or(QString()));
    shown.replace(QStringLiteral("<br>"), QStringLiteral("\n"))
        .replace(QStringLiteral("<dyh>"), QStringLiteral("'"))
        .replace(QStringLiteral("<syh>"), QStringLiteral("\""));
    const QString sent = shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                             .replace(QStringLiteral("\n"), QStringLiteral("<br>"));
    const std::optional<QByteArray> back = kiv::quote::StrictGbk(kiv::formula::FormulaText(sent));
    return back ? back->toStdString() : "<refused>";
}

class FormulaTextRoundTrip : public formulatest::EngineTest {
protected:
    // The text through export and import and through the editor compiles as
    // the text it means (itself, or for the old line-break form the text
    // with line feeds).
    void ExpectSameMeaning(const tag_INDEXINFO& like, const std::string& gbk, const std::string& note,
                           const std::string& meant = {}) {
        const std::string compiled = CompiledForm(calc_, like, meant.empty() ? gbk : meant);
        ASSERT_NE(compiled, "<refused>") << note;
        EXPECT_EQ(CompiledForm(calc_, like, ThroughExportAndImport(like, gbk)), compiled)
            << note << ": export and import";
        EXPECT_EQ(CompiledForm(calc_, like, ThroughTheEditor(gbk)), compiled) << note << ": the editor";
    }
    // A user formula's record without parameters.
    const tag_INDEXINFO& Plain() {
        if (!m_plain) m_plain = formulatest::MakeRecord("RT", "");
        return *m_plain;
    }
    Record m_plain;
};

TEST_F(FormulaTextRoundTrip, EverySystemFormula) {
    int texts = 0;
    for (int group = 0; group < 15; ++group) {
        tag_INDEXINFO* records = GetSystemGroupRecords(group);
        for (int i = 0; records && i < GetSystemGroupCount(group); ++i) {
            const char* text = records[i].lpszDefTxt;
            if (!text || !*text) continue;
            ++texts;
            const std::string note =
                DecodeGB18030Text(QByteArrayView(records[i].acCode)).value_or(QString()).toStdString();
            ASSERT_NE(CompiledForm(calc_, records[i], text), "<refused>") << note;
            ExpectSameMeaning(records[i], text, note);
        }
    }
    EXPECT_EQ(texts, kSystemFormulaCount - 12) << "the formulas built into the engine have no text";
}

// Texts where "/" and "n" meet in every way the transfer forms could take
// for a line break. Each keeps the compiled form of what it means.
TEST_F(FormulaTextRoundTrip, SlashAndNMeetInEveryWay) {
    const struct {
        const char* text;
        const char* note;
        const char* meant = "";
    } cases[] = {
        {"n:=2;X:CLOSE/n;", "a division by n"},
        {"M:=2;X:CLOSE/M;N:=3;Y:CLOSE/N;", "divisions by M and N"},
        {"n:=2;X:CLOSE/\nn;", "a division across a line"},
        {"n:=2;X:CLOSE/ n;", "a division with a blank"},
        {"n:=2;X:CLOSE/n/n;", "two divisions"},
        {"n:=2;r:=3;X:CLOSE/r/n;", "a division by r then by n"},
        {"n:=2;/nX:CLOSE/n;", "the old line break between statements, a division after", "n:=2;\nX:CLOSE/n;"},
        {"n:=2;\nX:CLOSE/n;\r\nY:X/n;", "line feeds and CR LF"},
        {"n:=2;X:CLOSE{a//n comment}/n;", "a comment holding //n inside a division"},
        {"n:=2;X:CLOSE/n;DRAWTEXT(X>0,X,'a/n');", "a division and a quoted /n"},
    };
    for (const auto& c : cases) {
        ExpectSameMeaning(Plain(), formulatest::G(c.text), c.note, formulatest::G(c.meant));
    }
}

// The division survives: dividing by n = 2 is not the same formula as
// the two statements the old reading made of it.
TEST_F(FormulaTextRoundTrip, TheDivisionIsNotALineBreak) {
    const std::string gbk = "n:=2;X:CLOSE/n;";
    EXPECT_NE(CompiledForm(calc_, Plain(), gbk), CompiledForm(calc_, Plain(), "n:=2;X:CLOSE\n;"));
    EXPECT_EQ(ThroughExportAndImport(Plain(), gbk), gbk);
    EXPECT_EQ(ThroughTheEditor(gbk), gbk);
}

}  // namespace

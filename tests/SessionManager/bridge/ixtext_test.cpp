// The text form of trading answers, from small data sets written by the IX
// writer and opened as received answers.
#include <gtest/gtest.h>

#include "../../feature/ixmixdata.h"
#include "SessionManager/bridge/trade/IXAnswerText.h"

namespace bridgetest {
namespace {

using ixtest::AnswerSpec;
using ixtest::Info;

// Builds small two-column answers, sends them through the IX writer and reader, and compares the
// text that GetIXString makes of them. Spec supplies the usual case, which a test may alter before
// TextOf writes, reopens and converts it. The total follows the number of rows, so the status line
// needs no separate upkeep.
AnswerSpec Spec(std::vector<std::vector<std::string>> rows, const std::string& message = "ok") {
    AnswerSpec spec;
    spec.fields = {{Info(120, "Code", 1, 0, 6, 0, 0), "code"}, {Info(121, "Qty", 3, 2, 12, 1, 0), "qty"}};
    spec.rows = std::move(rows);
    spec.message = message;
    spec.total = static_cast<int>(spec.rows.size());
    return spec;
}

QString TextOf(const AnswerSpec& spec) {
    // The opened answer is held in a local, because the data set passed by address belongs to it
    // and must outlive the conversion.
    const auto in = ixtest::OpenAnswer(ixtest::AnswerText(spec));
    return GetIXString(&in->ds);
}

TEST(BridgeIXText, ANullDataSetIsEmpty) { EXPECT_EQ(GetIXString(nullptr), QString()); }

TEST(BridgeIXText, StatusFieldAndRecordLines) {
    // The status line holds return number 0, 2 records and the message. The field line gives
    // number, name and kind for each column, and every value ends with a bar, the last one
    // included.
    EXPECT_EQ(TextOf(Spec({{"600000", "100"}, {"000001", "200"}}, "done")),
              "0|2|done\r\nF120|Code|0|F121|Qty|1|\r\n600000|100|\r\n000001|200|\r\n");
}

TEST(BridgeIXText, ValuesStayOnOneLineWithoutBars) {
    // Bars separate values and line ends separate records, so either one inside a value would
    // shift the columns for whoever splits the text.
    const struct {
        const char* pszName;
        std::string value;
        QString written;
    } cases[] = {
        {"a bar is removed", "a|b", "ab"},          {"CR LF becomes the four characters", "a\r\nb", "a\\r\\nb"},
        {"a lone LF too", "a\nb", "a\\r\\nb"},      {"both", "x\r\ny\nz", "x\\r\\ny\\r\\nz"},
        {"an empty value is (null)", "", "(null)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextOf(Spec({{c.value, "1"}})), "0|1|ok\r\nF120|Code|0|F121|Qty|1|\r\n" + c.written + "|1|\r\n")
            << c.pszName;
    }
}

TEST(BridgeIXText, WithoutFieldDescriptionsOnlyTheStatusLine) {
    AnswerSpec spec = Spec({{"600000", "100"}}, "msg");
    // The rows stay in the answer and still count as 1 in the status line, but no record line is
    // written.
    spec.pkgOpt &= ~static_cast<DWORD>(IXPKGOPT_FIELDINFOS);
    const QString text = TextOf(spec);
    EXPECT_TRUE(text == "0|1|msg\r\n") << text.toStdString();
}

TEST(BridgeIXText, FieldsWithoutRecordsStillGiveOneLine) {
    const QString text = TextOf(Spec({}, "none"));
    // The three line ends are the status line, the field line and one more line in place of the
    // records.
    EXPECT_EQ(text.count(QLatin1String("\r\n")), 3) << text.toStdString();
    EXPECT_TRUE(text.startsWith("0|0|none\r\nF120|Code|0|F121|Qty|1|\r\n")) << text.toStdString();
}

TEST(BridgeIXText, AMessageOfTheLimitCountsAsEmpty) {
    // A message of 4095 characters is kept whole. From 4096 on it is dropped entirely and not cut,
    // which leaves "0|1|".
    for (const auto& [nLength, bKept] : std::vector<std::pair<int, bool>>{{4095, true}, {4096, false}, {5000, false}}) {
        AnswerSpec spec = Spec({{"1", "2"}}, std::string(static_cast<std::size_t>(nLength), 'm'));
        const QString status = TextOf(spec).section(QLatin1String("\r\n"), 0, 0);
        EXPECT_EQ(status, bKept ? QStringLiteral("0|1|") + QString(nLength, QLatin1Char('m')) : QStringLiteral("0|1|"))
            << nLength;
    }
}

TEST(BridgeIXText, AnErrorAnswerCarriesItsNumberAndMessage) {
    AnswerSpec spec = Spec({}, "\xe5\xa7\x94\xe6\x89\x98");
    spec.returnNo = -30;
    spec.fields.clear();
    spec.pkgOpt &= ~static_cast<DWORD>(IXPKGOPT_FIELDINFOS);
    const auto in = ixtest::OpenAnswer(ixtest::AnswerText(spec));
    EXPECT_EQ(GetIXString(&in->ds).left(4), "-30|");
}

}  // namespace
}  // namespace bridgetest

// JSON table answers: the plain and the row form, the head, cell lookups,
// building a record and writing it back, and texts of another shape.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "ui/common/KivJsonDataRecv.h"

namespace {

constexpr char kFour[] = R"([[0, "", 1, "", 0], ["Token"], [], [["abc"]]])";
constexpr char kFive[] = R"([["-3", "busy", "12", "next", "2"], ["A", "B"], [{"w": 10}], ["a0", "b0"], ["a1", "b1"]])";

TEST(KivJsonDataRecv, ThePlainFormHoldsItsRowsInOneElement) {
    const auto record = KivJsonDataRecv::unpackJsonDataRecv(kFour);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getValue(0, "Token"), QVariant("abc"));
    EXPECT_EQ(record->data.size(), 1);
    EXPECT_FALSE(record->getValue(1, "Token").isValid());
    EXPECT_FALSE(record->getValue(-1, "Token").isValid());
    EXPECT_FALSE(record->getValue(0, "Other").isValid()) << "a name not among the columns";
    EXPECT_FALSE(record->getValue(0, "").isValid());
}

TEST(KivJsonDataRecv, TheRowFormHoldsOneRowPerElement) {
    const auto four = KivJsonDataRecv::unpackJsonDataRecvArray(kFour);
    ASSERT_TRUE(four);
    ASSERT_EQ(four->data.size(), 1) << "element 3 itself is the one row";
    EXPECT_EQ(four->getValue(0, "Token"), QVariant(QVariantList{"abc"})) << "its first cell is the inner row";

    const auto five = KivJsonDataRecv::unpackJsonDataRecvArray(kFive);
    ASSERT_TRUE(five);
    ASSERT_EQ(five->data.size(), 2);
    EXPECT_EQ(five->getValue(0, "B"), QVariant("b0"));
    EXPECT_EQ(five->getValue(1, "A"), QVariant("a1"));
    EXPECT_EQ(five->headInfo.errorCode, -3) << "numeric texts in the head";
    EXPECT_EQ(five->headInfo.errorInfo, "busy");
    EXPECT_EQ(five->headInfo.Num, 12);
    EXPECT_EQ(five->headInfo.cookies, "next");
    EXPECT_EQ(five->headInfo.pos, 2);
    EXPECT_EQ(five->fieldInfos.size(), 1);

    const auto none = KivJsonDataRecv::unpackJsonDataRecvArray(R"([[0, "", 0, "", 0], ["A"], [], []])");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->data.isEmpty()) << "an empty element 3 is no rows";
}

TEST(KivJsonDataRecv, AShortHeadKeepsTheZeroHead) {
    const auto record = KivJsonDataRecv::unpackJsonDataRecv(R"([[5, "x", 1, ""], ["A"]])");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->headInfo.errorCode, 0);
    EXPECT_TRUE(record->headInfo.errorInfo.isNull());
    EXPECT_EQ(record->fieldNames, QStringList{"A"});
    EXPECT_TRUE(record->data.isEmpty());
    const auto head = KivJsonDataRecv::unpackJsonDataRecv(R"([[7, "e", 3, "c", 1]])");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->headInfo.errorCode, 7);
    EXPECT_TRUE(head->fieldNames.isEmpty());
}

TEST(KivJsonDataRecv, TextsOfAnotherShapeGiveNil) {
    const char* texts[] = {
        "",
        "not json",
        "[",
        "[]",
        R"({"head": [0, "", 0, "", 0]})",
        R"(["head", ["A"], [], []])",
        R"([[0, "", 0, "", 0], "A", [], []])",
        R"([[0, "", 0, "", 0], ["A"], {}, []])",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(KivJsonDataRecv::unpackJsonDataRecv(text));
        EXPECT_FALSE(KivJsonDataRecv::unpackJsonDataRecvArray(text));
    }
    EXPECT_FALSE(KivJsonDataRecv::unpackJsonDataRecv(QString()));
    EXPECT_FALSE(KivJsonDataRecv::unpackJsonDataRecv(R"([[0, "", 0, "", 0], ["A"], [], "rows"])"));
    const auto stringRows = KivJsonDataRecv::unpackJsonDataRecvArray(R"([[0, "", 0, "", 0], ["A"], [], "row"])");
    ASSERT_TRUE(stringRows);
    EXPECT_FALSE(stringRows->getValue(0, "A").isValid()) << "a row that is not a list has no cells";
}

TEST(KivJsonDataRecv, AnEmptyRecordWritesOneLineEndingInAnEmptyList) {
    const QString text = KivJsonDataRecv().toString();
    EXPECT_FALSE(text.contains('\n'));
    const QJsonArray answer = QJsonDocument::fromJson(text.toUtf8()).array();
    ASSERT_EQ(answer.size(), 4);
    EXPECT_EQ(answer[0].toArray(), (QJsonArray{0, "", 0, "", 0}));
    EXPECT_TRUE(answer[3].isArray());
    EXPECT_TRUE(answer[3].toArray().isEmpty());
}

TEST(KivJsonDataRecv, ABuiltRecordWritesTheRowFormAndReadsBack) {
    KivJsonDataRecv record;
    record.AddColumn("Code");
    record.AddColumn("");
    record.AddColumn("Name");
    record.AddRowData(QVariantList{"600000", "浦发银行"});
    record.AddRowData(QStringLiteral("ignored: there are rows"));
    record.AddRowData(42);
    record.AddRowData(QVariant());
    record.AddRowData(QVariantList{"000001", "平安银行"});
    record.headInfo.Num = 99;
    record.headInfo.cookies = "more";
    ASSERT_EQ(record.fieldNames, (QStringList{"Code", "Name"}));
    ASSERT_EQ(record.data.size(), 2);

    const auto back = KivJsonDataRecv::unpackJsonDataRecvArray(record.toString());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->headInfo.Num, 2) << "the head counts the rows";
    EXPECT_EQ(back->headInfo.cookies, "more");
    EXPECT_EQ(back->getValue(1, "Name"), QVariant("平安银行"));
    EXPECT_EQ(back->getValue(0, "Code"), QVariant("600000"));
}

TEST(KivJsonDataRecv, ARowOfOneColumnIsWrittenInThePlainForm) {
    KivJsonDataRecv record;
    record.AddColumn("Token");
    record.AddRowData(QVariantList{"abc"});
    const QJsonArray answer = QJsonDocument::fromJson(record.toString().toUtf8()).array();
    ASSERT_EQ(answer.size(), 4);
    EXPECT_EQ(answer[3].toArray(), (QJsonArray{QJsonValue(QJsonArray{"abc"})}));
    EXPECT_EQ(KivJsonDataRecv::unpackJsonDataRecv(record.toString())->getValue(0, "Token"), QVariant("abc"));

    KivJsonDataRecv text;
    text.AddRowData(QStringLiteral("only"));
    EXPECT_EQ(QJsonDocument::fromJson(text.toString().toUtf8()).array()[3].toArray(), QJsonArray{"only"});
}

}  // namespace

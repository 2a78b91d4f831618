// The XML-MIX text: byte-exact forms, round trips that keep the column
// order, and the reader's rules for missing and cut attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "ixmixdata.h"
#include "ixtest_support.h"

namespace {

using ixtest::AnswerSpec;
using ixtest::AnswerText;
using ixtest::CapturedTrace;
using ixtest::Info;
using ixtest::Keys;
using ixtest::RequestText;
using ixtest::Rows;
using IxxmlmixTable = std::vector<std::vector<std::string>>;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";

std::string IxxmlmixSave(CIXCommon& ds, BOOL bRequest, DWORD dwSize = 65536) {
    std::vector<char> out(dwSize);
    DWORD size = dwSize;
    if (!ds.SaveToXMLMIX(bRequest, "ignored", out.data(), &size)) return "(failed)";
    return std::string(out.data(), size);
}

bool IxxmlmixLoad(CIXCommon& ds, BOOL bRequest, const char* lpszStruct, const std::string& text) {
    return ds.LoadFromXMLMIX(bRequest, lpszStruct, text.data(), static_cast<DWORD>(text.size()));
}

CIXCommon IxxmlmixNewSet() { return CIXCommon(nullptr, static_cast<CWtCache*>(nullptr)); }

TEST(IXXmlMix, RequestFormByteExact) {
    auto in = ixtest::OpenRequest(RequestText("S", {"zeta", "alpha"}, {{"z1", "a<1"}}));
    EXPECT_EQ(IxxmlmixSave(in->ds, TRUE), kHead +
                                              "<Root>\r\n"
                                              "\t<Struct ID=\"S\"/>\r\n"
                                              "\t<FieldSeqs>\r\n"
                                              "\t\t<FieldSeq Key=\"zeta\"/>\r\n"
                                              "\t\t<FieldSeq Key=\"alpha\"/>\r\n"
                                              "\t</FieldSeqs>\r\n"
                                              "\t<Rows>\r\n"
                                              "\t\t<Row>\r\n"
                                              "\t\t\t<Fields>\r\n"
                                              "\t\t\t\t<Field Name=\"zeta\" Value=\"z1\"/>\r\n"
                                              "\t\t\t\t<Field Name=\"alpha\" Value=\"a&#60;1\"/>\r\n"
                                              "\t\t\t</Fields>\r\n"
                                              "\t\t</Row>\r\n"
                                              "\t</Rows>\r\n"
                                              "</Root>\r\n");
}

TEST(IXXmlMix, RequestWithoutRowsHasNoRowsElement) {
    std::vector<char> buffer(512);
    CIXCommon writer = IxxmlmixNewSet();
    ASSERT_TRUE(writer.CreateStructAs("S", buffer.data(), 0, 512, IXMODE_WRITE, 0xE12));
    const IXFIELDINFO info = Info(7, "Seven", 1, 2, 3, 0, 1);
    ASSERT_TRUE(writer.AddField(&info, "seven"));
    ASSERT_TRUE(writer.SetEOR());
    auto in = ixtest::OpenRequest(ixtest::TextOf(writer));
    EXPECT_EQ(IxxmlmixSave(in->ds, TRUE), kHead +
                                              "<Root>\r\n"
                                              "\t<Struct ID=\"S\"/>\r\n"
                                              "\t<FieldSeqs>\r\n"
                                              "\t\t<FieldSeq Key=\"seven\"/>\r\n"
                                              "\t</FieldSeqs>\r\n"
                                              "\t<FieldInfos>\r\n"
                                              "\t\t<FieldInfo Seq=\"7\" Key=\"seven\" Name=\"Seven\" DataType=\"1\" "
                                              "DispFlag=\"2\" ExpType=\"3\" ShowFlag=\"0\" CacheFlag=\"1\"/>\r\n"
                                              "\t</FieldInfos>\r\n"
                                              "</Root>\r\n");
}

TEST(IXXmlMix, RequestRoundTripKeepsColumnOrder) {
    const IxxmlmixTable rows = {{"z1", "a1", "m1"}, {"z2", "", "m&2"}};
    auto in = ixtest::OpenRequest(RequestText("S", {"zeta", "alpha", "mid"}, rows));
    const std::string xml = IxxmlmixSave(in->ds, TRUE);
    CIXCommon back = IxxmlmixNewSet();
    ASSERT_TRUE(IxxmlmixLoad(back, TRUE, "other", xml));
    EXPECT_STREQ(back.GetStructName(), "S");
    EXPECT_EQ(back.GetMode() & IXMODE_DIRECTION, static_cast<DWORD>(IXMODE_READ));
    EXPECT_EQ(Keys(back), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(Rows(back), rows);
    EXPECT_EQ(IxxmlmixSave(back, TRUE), xml);
}

TEST(IXXmlMix, AnswerRoundTripKeepsColumnsRowsAndReturnLine) {
    AnswerSpec spec;
    spec.fields = {{Info(30, "Zeta", 10, 1, 6, 0, 0), "zeta"}, {Info(10, "Alpha", 3, 2, 8, 1, 1), "alpha"}};
    spec.rows = {{"z1", "a1"}, {"z2", "a2"}};
    spec.message = "ok";
    spec.cookies = "1=2";
    spec.nextPage = "7";
    auto in = ixtest::OpenAnswer(AnswerText(spec));
    const std::string xml = IxxmlmixSave(in->ds, FALSE);
    EXPECT_NE(xml.find("<Header ErrNo=\"0\" ErrInfo=\"ok\" RecNum=\"2\" Cookie=\"1=2\" PageId=\"7\"/>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<FieldValues>\r\n\t\t\t\t<FieldValue Value=\"z2\"/>\r\n\t\t\t\t<FieldValue Value=\"a2\"/>"),
              std::string::npos)
        << xml;

    CIXCommon back = IxxmlmixNewSet();
    ASSERT_TRUE(IxxmlmixLoad(back, FALSE, "9", xml));
    EXPECT_EQ(Keys(back), (std::vector<std::string>{"zeta", "alpha"}));
    EXPECT_EQ(ixtest::Ids(back), (std::vector<WORD>{30, 10}));
    EXPECT_STREQ(back.GetFieldInfoAt(1)->szName, "Alpha");
    EXPECT_EQ(Rows(back), spec.rows);
    char text[64];
    EXPECT_STREQ(back.GetNextPageID(text, sizeof text), "P7");
    EXPECT_STREQ(back.GetCookies(text, sizeof text), "1=2");
    EXPECT_EQ(back.GetTotalReturn(), 2);
    EXPECT_EQ(IxxmlmixSave(back, FALSE), xml);
}

TEST(IXXmlMix, UnknownErrorAndPageIdWithoutItsMarker) {
    AnswerSpec spec;
    spec.returnNo = -2;
    spec.nextPage = "P9";
    auto in = ixtest::OpenAnswer(AnswerText(spec));
    const std::string xml = IxxmlmixSave(in->ds, FALSE);
    EXPECT_NE(xml.find("<Header ErrNo=\"-2\" ErrInfo=\"\xCE\xB4\xD6\xAA\xB4\xED\xCE\xF3\" RecNum=\"0\" Cookie=\"\" "
                       "PageId=\"P9\"/>"),
              std::string::npos)
        << xml;
    CIXCommon back = IxxmlmixNewSet();
    ASSERT_TRUE(IxxmlmixLoad(back, FALSE, "9", xml));
    char text[64];
    EXPECT_STREQ(back.GetNextPageID(text, sizeof text), "PP9") << "the reader keeps the text it finds";
    EXPECT_EQ(back.GetReturnNo(), -2);
}

TEST(IXXmlMix, RequestWithoutFieldSeqsTakesTheFirstRowsNames) {
    CIXCommon ds = IxxmlmixNewSet();
    ASSERT_TRUE(
        IxxmlmixLoad(ds, TRUE, "Given",
                     "<Root><Rows>"
                     "<Row><Fields><Field Name=\"b\" Value=\"1\"/><Field Name=\"a\" Value=\"2\"/></Fields></Row>"
                     "<Row><Fields><Field Name=\"a\" Value=\"4\"/><Field Name=\"b\" Value=\"3\"/></Fields></Row>"
                     "</Rows></Root>"));
    EXPECT_STREQ(ds.GetStructName(), "Given");
    EXPECT_EQ(Keys(ds), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(Rows(ds), (IxxmlmixTable{{"1", "2"}, {"3", "4"}}));
}

TEST(IXXmlMix, FieldInfoAttributesAreReadCut) {
    CIXCommon ds = IxxmlmixNewSet();
    ASSERT_TRUE(
        IxxmlmixLoad(ds, FALSE, "9",
                     "<Root><Header ErrNo=\"0\" RecNum=\"1\"/>"
                     "<FieldSeqs><FieldSeq Key=\"a\"/><FieldSeq Key=\"b\"/></FieldSeqs>"
                     "<FieldInfos><FieldInfo Key=\"a\" DataType=\"1234\" ExpType=\"65\"/>"
                     "<FieldInfo Seq=\"12345678\" Name=\"B\" CacheFlag=\"1\"/></FieldInfos>"
                     "<Rows><Row><FieldValues><FieldValue Value=\"x\"/><FieldValue Value=\"y\"/></FieldValues></Row>"
                     "</Rows></Root>"));
    ASSERT_EQ(ds.GetFieldNum(), 2);
    EXPECT_EQ(ds.GetFieldIDAt(0), 0) << "no Seq: field ID 0";
    EXPECT_EQ(int{ds.GetFieldInfoAt(0)->byType}, 123) << "four digits read as three";
    EXPECT_EQ(int{ds.GetFieldInfoAt(0)->wWidth}, 65);
    EXPECT_EQ(ds.GetFieldIDAt(1), static_cast<WORD>(1234567)) << "Seq read from seven characters";
    EXPECT_EQ(Keys(ds), (std::vector<std::string>{"a", ""})) << "a missing Key reads as an empty one";
    EXPECT_EQ(int{ds.GetFieldInfoAt(1)->byCache}, 1);
    EXPECT_EQ(Rows(ds), (IxxmlmixTable{{"x", "y"}}));
}

TEST(IXXmlMix, LongValuesTravelWhole) {
    const std::string longValue(5000, 'v');
    auto in = ixtest::OpenRequest(RequestText("S", {"k"}, {{longValue}}));
    const std::string xml = IxxmlmixSave(in->ds, TRUE);
    CIXCommon back = IxxmlmixNewSet();
    ASSERT_TRUE(IxxmlmixLoad(back, TRUE, "S", xml));
    EXPECT_EQ(Rows(back), (IxxmlmixTable{{longValue}}));
}

TEST(IXXmlMix, Failures) {
    auto in = ixtest::OpenRequest(RequestText("S", {"k"}, {{"v"}}));
    const std::string xml = IxxmlmixSave(in->ds, TRUE);
    ASSERT_NE(xml, "(failed)");
    CapturedTrace trace;
    EXPECT_EQ(IxxmlmixSave(in->ds, TRUE, static_cast<DWORD>(xml.size())), "(failed)") << "no room for the terminator";
    EXPECT_TRUE(trace.Has("CIXCommon::SaveToXMLMIX:缓冲区不足"));
    EXPECT_EQ(IxxmlmixSave(in->ds, TRUE, static_cast<DWORD>(xml.size()) + 1), xml);

    CIXCommon ds = IxxmlmixNewSet();
    EXPECT_FALSE(IxxmlmixLoad(ds, TRUE, "S", "<Root><unclosed"));
    EXPECT_TRUE(trace.Has("CIXCommon::LoadFromXMLMIX:读取源缓冲区失败"));
    EXPECT_FALSE(ds.LoadFromXMLMIX(TRUE, "S", nullptr, 3));
    EXPECT_FALSE(IxxmlmixLoad(ds, TRUE, "S",
                              "<Root><FieldSeqs><FieldSeq Key=\"a\"/></FieldSeqs>"
                              "<Rows><Row><Fields><Field Name=\"other\" Value=\"1\"/></Fields></Row>"
                              "<Row><Fields><Field Name=\"late\" Value=\"1\"/></Fields></Row></Rows></Root>"));
    EXPECT_TRUE(trace.Has("CIXCommon::LoadFromXMLMIX:设置字段失败")) << "a new key after the first row";
}

}  // namespace

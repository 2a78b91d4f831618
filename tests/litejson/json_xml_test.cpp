#include <gtest/gtest.h>

#include <string>

#include "litejson/json.h"

namespace {

TEST(JsonXml, ElementsBecomeMembersAndTheLastSiblingWins) {
    TClibStr json;
    ASSERT_TRUE(JsonFromXMLText("<a><x>1</x><x>2</x></a>", json));
    EXPECT_STREQ(json, "{\"a\": {\"x\": \"2\"}}");

    ASSERT_TRUE(
        JsonFromXMLText("<?xml version=\"1.0\" encoding=\"gb2312\"?>"
                        "<root a=\"1\"><x>1</x><y><z>t</z><w/></y>"
                        "<y><v>\xD6\xD0</v></y></root>",
                        json));
    EXPECT_STREQ(json, "{\"root\": {\"x\": \"1\",\"y\": {\"v\": \"\xD6\xD0\"}}}");

    ASSERT_TRUE(JsonFromXMLText("<only>text &amp; more</only>", json));
    EXPECT_STREQ(json, "{\"only\": \"text & more\"}");
}

TEST(JsonXml, TextThatIsNoXmlIsRefused) {
    TClibStr json("untouched");
    EXPECT_FALSE(JsonFromXMLText("<a", json));
    EXPECT_FALSE(JsonFromXMLText(nullptr, json));
    EXPECT_STREQ(json, "untouched");
}

TEST(JsonXml, FirstMemberObjectBecomesTheDocument) {
    TClibStr xml;
    ASSERT_TRUE(JsonToXMLText(
        "{'cfg': {'a': 1, 'b': {'c': 'x', 'd': null}, 'e': [1, 'two'], 'f': 'a<b', 'g': true}, "
        "'ignored': {'h': 1}}",
        xml));
    EXPECT_STREQ(xml,
                 "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
                 "<cfg>\r\n"
                 "\t<a>1</a>\r\n"
                 "\t<b>\r\n"
                 "\t\t<c>x</c>\r\n"
                 "\t\t<d/>\r\n"
                 "\t</b>\r\n"
                 "\t<e>[1,&#34;two&#34;]</e>\r\n"
                 "\t<f>a&#60;b</f>\r\n"
                 "\t<g>true</g>\r\n"
                 "</cfg>\r\n");
}

TEST(JsonXml, OtherJsonIsRefused) {
    const char* refused[] = {"[1]", "{'a': 1}", "{'a': [1]}", "{'a':", "{}", nullptr};
    for (const char* text : refused) {
        TClibStr xml;
        EXPECT_FALSE(JsonToXMLText(text, xml)) << (text ? text : "null");
    }
}

TEST(JsonXml, RoundTripKeepsNestedTexts) {
    TClibStr xml;
    ASSERT_TRUE(JsonToXMLText("{'r': {'p': {'q': 'v'}, 's': 'w'}}", xml));
    TClibStr json;
    ASSERT_TRUE(JsonFromXMLText(xml, json));
    EXPECT_STREQ(json, "{\"r\": {\"p\": {\"q\": \"v\"},\"s\": \"w\"}}");
}

}  // namespace

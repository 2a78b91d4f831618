// The user-interface wrapper: requests built and taken as IX and DODAD
// text, answers read through every getter, the ID list of field 50, the
// JSON conversions and version texts.
#include "feature/ixwrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature/ixbridge.h"
#include "feature/ixcommon.h"
#include "feature/wtcache.h"
#include "ixmixdata.h"

namespace {

using ixtest::AnswerSpec;
using ixtest::Info;

// The wrapper's getters are compared with the UTF-8 form whichever encoding they are given: that
// argument says how the stored bytes are decoded, not what comes back.
const std::string kZhong = "\xE4\xB8\xAD";  // 中 in UTF-8
const std::string kZhongGbk = "\xD6\xD0";
const std::string kEmoji = "\xF0\x9F\x98\x80";  // beyond what GBK holds

// An IX answer text: fields 120 "code" and 121 (no key), field infos.
std::string IxwrapperAnswer(const std::vector<std::vector<std::string>>& rows, int total,
                            const std::string& message = "ok") {
    AnswerSpec spec;
    // The numbers after the names are read back in AnswerGetters: for 121, data type 3, display
    // flag 2, ExpType 12, then the show and cache flags, both 1. The empty key makes the JSON
    // conversion name this column F121.
    spec.fields = {{Info(120, "Code", 1, 0, 6, 0, 0), "code"}, {Info(121, "Qty", 3, 2, 12, 1, 1), ""}};
    spec.rows = rows;
    spec.message = message;
    spec.total = total;
    spec.nextPage = "next";
    spec.cookies = "9=1";
    return ixtest::AnswerText(spec);
}

// The largest accepted size is 65535; 0 and 65536 are refused and leave no text to fetch. One
// wrapper serves for the three tries, so a refusal must not spoil a later WriteInit.
TEST(IXWrapper, WriteInitRefusesSizesOutsideTheRange) {
    IXCommon ix;
    EXPECT_FALSE(ix.WriteInit("S", 0));
    EXPECT_FALSE(ix.GetIXStr(kIXEncodingUTF8));
    EXPECT_FALSE(ix.WriteInit("S", 65536));
    EXPECT_FALSE(ix.GetIXStr(kIXEncodingUTF8));
    EXPECT_TRUE(ix.WriteInit("S", 65535));
    EXPECT_TRUE(ix.GetIXStr(kIXEncodingUTF8)) << "an empty text and its zero byte";
}

TEST(IXWrapper, RequestTextEndsWithItsZeroByte) {
    IXCommon ix;
    ASSERT_TRUE(ix.WriteInit("S", 256));
    ASSERT_TRUE(ix.SetItemValue2(120, "600000", false));
    // A field given without an ID takes its position as one: note is the second column and is
    // written as 2,note.
    ASSERT_TRUE(ix.SetItemValue("note", "a" + kZhong, false));
    ASSERT_TRUE(ix.AddEOL()) << "no field cache: the row ends all the same";
    ASSERT_TRUE(ix.SetEOR());
    // The zero byte is appended as a one-character string because a literal taken as a C string
    // would end at it. GetIXStr counts that byte in its result, so code that measures the text
    // must allow for it.
    const std::string expected =
        "IX,SPEC=2834,STRUCT=S\r\n120|2,note|\r\n600000|a" + kZhong + "|\r\n" + std::string(1, '\0');
    EXPECT_EQ(ix.GetIXStr(kIXEncodingUTF8), expected);
    // The 2834 in the text is 0xB12, yet GetPkgOpt gives 0xB00: the low byte 0x12 is left out of
    // what it reports.
    EXPECT_EQ(ix.GetPkgOpt(), 0xB00);
}

TEST(IXWrapper, RequestThatDoesNotFitItsBufferFails) {
    // "IX,SPEC=2834,STRUCT=S\r\n7|\r\nx|\r\n" is 31 bytes; the writer needs
    // room for its zero byte and one more.
    IXCommon small;
    ASSERT_TRUE(small.WriteInit("S", 32));
    ASSERT_TRUE(small.SetItemValue2(7, "x", false));
    ASSERT_TRUE(small.AddEOL());
    // One byte short, the buffer still lets the value and the row end through. Their success is no
    // proof that a request fits; the result of SetEOR has to be checked.
    EXPECT_FALSE(small.SetEOR());
    IXCommon fits;
    ASSERT_TRUE(fits.WriteInit("S", 33));
    ASSERT_TRUE(fits.SetItemValue2(7, "x", false));
    ASSERT_TRUE(fits.AddEOL());
    ASSERT_TRUE(fits.SetEOR());
    EXPECT_EQ(fits.GetIXStr(kIXEncodingUTF8), "IX,SPEC=2834,STRUCT=S\r\n7|\r\nx|\r\n" + std::string(1, '\0'));
}

TEST(IXWrapper, DodADTextIsTheRequestLinesInGbk) {
    IXCommon ix;
    ASSERT_TRUE(ix.WriteInit("S", 512));
    for (const char* code : {"600000", "000001"}) {
        ASSERT_TRUE(ix.SetItemValue2(120, code, false));
        // The ampersand separates fields in this form, so the one inside the value must leave as
        // %26; unescaped, b and what follows it would read as a new field.
        ASSERT_TRUE(ix.SetItemValue2(122, "a&b" + kZhong, false));
        ASSERT_TRUE(ix.AddEOL());
    }
    ASSERT_TRUE(ix.SetEOR());
    EXPECT_EQ(ix.GetDodADStr(), "F120=600000&F122=a%26b" + kZhong + "\r\nF120=000001&F122=a%26b" + kZhong)
        << "only the last line end is dropped";
    IXCommon empty;
    EXPECT_EQ(empty.GetDodADStr(), std::nullopt);

    IXCommon foreign;
    ASSERT_TRUE(foreign.WriteInit("S", 512));
    ASSERT_TRUE(foreign.SetItemValue2(120, "a" + kEmoji, false));
    ASSERT_TRUE(foreign.SetItemValue2(121, "100", false));
    ASSERT_TRUE(foreign.AddEOL());
    ASSERT_TRUE(foreign.SetEOR());
    EXPECT_EQ(foreign.GetDodADStr(), "F120=a" + kEmoji + "&F121=100") << "a character GBK lacks keeps its place";
}

TEST(IXWrapper, GbkSettersCutAtTheFirstForeignCharacterAndReplaceBars) {
    IXCommon ix;
    ASSERT_TRUE(ix.WriteInit("S", 512));
    // The emoji ends the value, so the c after it is lost too. The bar, which would close the
    // field, is stored as a backslash and an s, and the read below returns those two characters
    // rather than a bar.
    ASSERT_TRUE(ix.SetItemValue2_AsGBK(1, "a|b" + kZhong + kEmoji + "c", false));
    ASSERT_TRUE(ix.SetItemValue_AsGBK("k", kEmoji, false));
    ASSERT_TRUE(ix.AddEOL());
    ASSERT_TRUE(ix.SetEOR());
    IXCommon back;
    ASSERT_TRUE(back.ReadInitIXStr("S", ix.GetIXStr(kIXEncodingUTF8).value()));
    ASSERT_TRUE(back.MoveToFirst());
    EXPECT_EQ(back.GetItemValue2(1, false, kIXEncodingUTF8, 64), "a\\sb" + kZhong);
    EXPECT_EQ(back.GetItemValue("k", false, kIXEncodingUTF8, 64), kEmoji) << "nothing left: the value stands";
}

TEST(IXWrapper, AnswerGetters) {
    IXCommon ix;
    ASSERT_TRUE(ix.ReadInitIXStr("9", IxwrapperAnswer({{"600000", "100"}, {"000001", "(null)"}}, 40, "bad|detail")));
    EXPECT_EQ(ix.GetReturnNo(), 0);
    EXPECT_EQ(ix.GetTotalReturn(), 40);
    EXPECT_EQ(ix.GetErrInfo(kIXEncodingUTF8), "bad") << "the part before the bar";
    EXPECT_EQ(ix.GetNextPageID(kIXEncodingUTF8), "Pnext");
    EXPECT_EQ(ix.GetCookies(kIXEncodingUTF8), "9=1");
    EXPECT_EQ(ix.GetFieldNum(), 2);
    EXPECT_EQ(ix.GetFieldKeyAt(0, kIXEncodingUTF8), "code");
    EXPECT_EQ(ix.GetFieldIDAt(1), 121);
    EXPECT_EQ(ix.GetStructID(), 9);
    EXPECT_EQ(ix.GetStructStrID(kIXEncodingUTF8), "9");

    const std::optional<IXFieldInfoDict> info = ix.GetFieldInfoAt(1, kIXEncodingUTF8);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->FieldID, 121);
    EXPECT_EQ(info->DataType, 3);
    EXPECT_EQ(info->DispFlag, 2);
    EXPECT_EQ(info->ExpType, 12);
    EXPECT_EQ(info->FieldName, "Qty");
    EXPECT_EQ(info->Showflag, 1);
    EXPECT_EQ(info->Cacheflag, 1);
    EXPECT_EQ(ix.GetFieldInfoByID(120, kIXEncodingUTF8)->FieldName, "Code");
    EXPECT_FALSE(ix.GetFieldInfoAt(5, kIXEncodingUTF8));

    ASSERT_TRUE(ix.MoveToFirst());
    EXPECT_EQ(ix.GetItemValue("CODE", false, kIXEncodingUTF8, 64), "600000") << "keys ignore case";
    EXPECT_EQ(ix.GetItemValue2(121, false, kIXEncodingUTF8, 64), "100");
    EXPECT_EQ(ix.GetItemValue3(0, false, kIXEncodingUTF8, 64), "600000");
    // Four bytes hold three characters and the closing zero, and the shortened value comes back
    // with no sign of the cut. Sizes 0 and 65536 fail instead, the same bounds WriteInit refuses.
    EXPECT_EQ(ix.GetItemValue3(0, false, kIXEncodingUTF8, 4), "600") << "read into four bytes";
    EXPECT_EQ(ix.GetItemValue3(0, false, kIXEncodingUTF8, 0), std::nullopt);
    EXPECT_EQ(ix.GetItemValue3(0, false, kIXEncodingUTF8, 65536), std::nullopt);
    EXPECT_EQ(ix.GetItemValue_st("code", false, kIXEncodingUTF8), "600000");
    ASSERT_TRUE(ix.MoveNext());
    EXPECT_EQ(ix.GetItemValue3(1, false, kIXEncodingUTF8, 64), "(null)");
    // The getters ending in _st take no size and turn the text (null) into an empty string, where
    // the sized getter returns it as it stands. A column that does not exist gives nullopt.
    EXPECT_EQ(ix.GetItemValue3_st(1, false, kIXEncodingUTF8), "") << "(null) reads as an empty string";
    EXPECT_EQ(ix.GetItemValue2_st(120, false, kIXEncodingUTF8), "000001");
    EXPECT_EQ(ix.GetItemValue3_st(7, false, kIXEncodingUTF8), std::nullopt);
}

TEST(IXWrapper, AnswerNamesInFourByteFormsReadBack) {
    // A name with 𠀀 (U+20000) and 㐀 (U+3400) beside 中 and ASCII, as a
    // trading host sends it in GB 18030.
    const std::string name = "\x95\x32\x82\x36" + kZhongGbk + "\x81\x39\xEE\x39" + "A";
    const std::string expected = "\xF0\xA0\x80\x80" + kZhong + "\xE3\x90\x80" + "A";
    IXCommon ix;
    ASSERT_TRUE(ix.ReadInitIXStr("9", IxwrapperAnswer({{"600000", name}, {"000001", "\x84\x31\xA5\x30"}}, 2)));
    ASSERT_TRUE(ix.MoveToFirst());
    EXPECT_EQ(ix.GetItemValue2(121, false, kIXEncodingGB18030, 64), expected);
    EXPECT_EQ(ix.GetItemValue3_st(1, false, kIXEncodingGB18030), expected);
    // The name takes 4 + 2 + 4 + 1 = 11 bytes in the answer. A size of 8 leaves room for seven,
    // which end one byte into the second four-byte form, and the read fails rather than return a
    // broken character.
    EXPECT_EQ(ix.GetItemValue3(1, false, kIXEncodingGB18030, 8), std::nullopt) << "cut inside a four-byte form";
    ASSERT_TRUE(ix.MoveNext());
    EXPECT_EQ(ix.GetItemValue3_st(1, false, kIXEncodingGB18030), std::nullopt) << "a form mapped to no character";
    EXPECT_EQ(ix.GetItemValue_st("code", false, kIXEncodingGB18030), "000001");
}

TEST(IXWrapper, EmptyMessageIsNone) {
    IXCommon ix;
    ASSERT_TRUE(ix.ReadInitIXStr("9", IxwrapperAnswer({}, 0, "")));
    EXPECT_EQ(ix.GetErrInfo(kIXEncodingUTF8), std::nullopt);
}

// A request text whose field 50 holds an ID list, beside fields 12 and 77.
std::string IdListRequest(const std::string& list) {
    return "IX,SPEC=2834,STRUCT=9\r\n50|12|77|\r\n" + list + "|own12|own77|\r\n";
}

TEST(IXWrapper, IdListAnswersTheIdItNames) {
    IXCommon ix;
    // Entries are ID=value, parted by commas. Inside a value a hash and two hex digits stand for
    // an ASCII character: #2C is the comma, #3D the equals sign, #23 the hash itself.
    ASSERT_TRUE(ix.ReadInitIXStr("9", IdListRequest("112=big,12=small#2Cx#3Dy#23,5=")));
    ASSERT_TRUE(ix.MoveToFirst());
    // A plain search for 12= would first hit the tail of 112=, so the whole ID has to match. The
    // listed value also wins over own12, which the column of the same ID holds.
    EXPECT_EQ(ix.GetItemValue2(12, false, kIXEncodingUTF8, 64), "small,x=y#") << "never 112's value";
    EXPECT_EQ(ix.GetItemValue2(112, false, kIXEncodingUTF8, 64), "big");
    EXPECT_EQ(ix.GetItemValue2(5, false, kIXEncodingUTF8, 64), std::nullopt) << "an empty value is not found";
    EXPECT_EQ(ix.GetItemValue2(77, false, kIXEncodingUTF8, 64), "own77") << "not listed: the field itself";
    EXPECT_EQ(ix.GetItemValue2_st(12, false, kIXEncodingUTF8), "small,x=y#");
}

TEST(IXWrapper, IdListRawFunction) {
    auto in = ixtest::OpenRequest(IdListRequest("7=" + kZhongGbk + ",8=abcdef"));
    CIXCommon* ds = &in->ds;
    char buffer[4];
    ASSERT_TRUE(IXGetIdListValue(ds, "8", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abc") << "cut to the buffer";
    char gbk[8];
    ASSERT_TRUE(IXGetIdListValue(ds, "7", gbk, sizeof gbk));
    EXPECT_EQ(std::string(gbk), kZhongGbk) << "the GBK bytes as the list holds them";
    EXPECT_FALSE(IXGetIdListValue(ds, "9", gbk, sizeof gbk));
    EXPECT_FALSE(IXGetIdListValue(nullptr, "7", gbk, sizeof gbk));
}

TEST(IXWrapper, Http5XAnswerIsGbkInside) {
    IXCommon ix;
    const std::string dodad = "0|1|" + kZhong + "|\r\nF120|Code|0|F121|Name|0|\r\n600000|" + kZhong + "|\r\n";
    ASSERT_TRUE(ix.ReadInitHttp5XStr("9", dodad));
    EXPECT_EQ(ix.GetErrInfo(kIXEncodingGB18030), kZhong);
    EXPECT_EQ(ix.GetItemValue2(121, false, kIXEncodingGB18030, 64), kZhong);
    // Inside, the character is D6 D0. Read as UTF-8, D6 announces a two-byte form, but D0 is no
    // continuation byte, so decoding fails.
    EXPECT_EQ(ix.GetItemValue2(121, false, kIXEncodingUTF8, 64), std::nullopt) << "GBK bytes do not decode as UTF-8";
    // C0 AF is an overlong form that UTF-8 forbids. The refused text also takes away the answer
    // loaded before it: GetFieldNum no longer reports its two fields.
    EXPECT_FALSE(ix.ReadInitHttp5XStr("9", "0|1|ok|\r\nF120|Code|0|\r\nx\xC0\xAF|\r\n"));
    EXPECT_EQ(ix.GetFieldNum(), 0) << "nothing loaded from a text that is not UTF-8";
    EXPECT_FALSE(ix.ReadInitHttp5XStr("", dodad));
    EXPECT_FALSE(ix.ReadInitHttp5XStr("9", ""));
}

// A trading answer, as its caller has decoded it, whose names hold
// characters GBK lacks (𠀀 U+20000, 㐀 U+3400, an emoji): every row reads
// back whole, and a request with them keeps them.
TEST(IXWrapper, Http5XAnswerKeepsCharactersGbkLacks) {
    const std::string ext = "\xF0\xA0\x80\x80" + kZhong + "\xE3\x90\x80";
    IXCommon ix;
    ASSERT_TRUE(ix.ReadInitHttp5XStr(
        "9", "0|2|" + kEmoji + "|\r\nF120|Code|0|F121|Name|0|\r\n600000|" + ext + "|\r\n000001|A" + kEmoji + "|\r\n"));
    EXPECT_EQ(ix.GetErrInfo(kIXEncodingGB18030), kEmoji);
    // The first row is current right after loading, without MoveToFirst; MoveNext then steps to
    // the second.
    EXPECT_EQ(ix.GetItemValue2(121, false, kIXEncodingGB18030, 64), ext);
    ASSERT_TRUE(ix.MoveNext());
    EXPECT_EQ(ix.GetItemValue2(121, false, kIXEncodingGB18030, 64), "A" + kEmoji);
    EXPECT_NE(IXCommon::GetJsonStrHttp5XStr("0|1|ok|\r\nF121|Name|0|\r\n" + ext + "|\r\n").value_or("").find(ext),
              std::string::npos)
        << "the JSON rows hold the name";

    IXCommon request;
    ASSERT_TRUE(request.WriteInit("S", 512));
    ASSERT_TRUE(request.SetItemValue2(121, ext, false));
    ASSERT_TRUE(request.AddEOL());
    ASSERT_TRUE(request.SetEOR());
    EXPECT_EQ(request.GetDodADStr(), "F121=" + ext);
}

TEST(IXWrapper, BorrowedDataSetOutlivesTheWrapper) {
    std::vector<char> text;
    const std::string answer = IxwrapperAnswer({{"600000", "1"}}, 1);
    // CreateStructToNodeRead is given a writable pointer, so the constant answer is copied into a
    // vector. ds goes on reading from that copy, and text is declared first so that it is
    // destroyed after ds.
    text.assign(answer.begin(), answer.end());
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructToNodeRead("9", text.data(), static_cast<DWORD>(text.size())));
    {
        IXCommon borrowed(&ds);
        EXPECT_EQ(borrowed.GetItemValue2(120, false, kIXEncodingUTF8, 16), "600000");
        borrowed.Reset();
        // Opened here, ds would be left pointing at the wrapper's buffer once the wrapper is gone,
        // so both ways of starting anew are refused on a borrowed data set.
        EXPECT_FALSE(borrowed.WriteInit("S", 64)) << "never re-opened on the wrapper's buffer";
        EXPECT_FALSE(borrowed.ReadInitIXStr("9", answer));
    }
    // The block has ended: these reads come after Reset and after the wrapper's destructor, and
    // neither may empty a data set the wrapper does not own.
    EXPECT_EQ(ds.GetFieldNum(), 2);
    char value[16];
    EXPECT_STREQ(ds.GetItemValueFromID(120, value, sizeof value), "600000");
}

TEST(IXWrapper, WrapperWithoutDataSetAnswersNothing) {
    // The typed null picks the constructor that borrows a data set. How failure shows depends on
    // the return type: -1 from the number getters, false from calls that write or move, nullopt
    // from the text getters.
    IXCommon none(static_cast<CIXCommon*>(nullptr));
    EXPECT_EQ(none.GetReturnNo(), -1);
    EXPECT_EQ(none.GetTotalReturn(), -1);
    EXPECT_EQ(none.GetFieldNum(), -1);
    EXPECT_EQ(none.GetFieldIDAt(0), -1);
    EXPECT_EQ(none.GetStructID(), -1);
    EXPECT_EQ(none.GetPkgOpt(), -1);
    EXPECT_FALSE(none.ModifyPkgOpt(0x100, 0));
    EXPECT_FALSE(none.WriteInit("S", 64));
    EXPECT_FALSE(none.SetItemValue2(1, "x", false));
    EXPECT_FALSE(none.AddEOL());
    EXPECT_FALSE(none.MoveToFirst());
    EXPECT_EQ(none.GetErrInfo(kIXEncodingUTF8), std::nullopt);
    EXPECT_EQ(none.GetItemValue2_st(1, false, kIXEncodingUTF8), std::nullopt);
    EXPECT_EQ(IXCommon::GetJsonStrFromIXCommon(nullptr, kIXEncodingUTF8), std::nullopt);
}

// A field-cache source as the session bridge is one.
class FakeCaches : public IIXFieldCacheSource {
public:
    CWtCache* GetTPJYCData(int nSessionType, int nDataType) override {
        asked = "type " + std::to_string(nSessionType) + "/" + std::to_string(nDataType);
        return nSessionType == 3 ? &cache : nullptr;
    }
    CWtCache* GetTPJYCData2(const std::string& strSessionName, int nDataType) override {
        asked = "name " + strSessionName + "/" + std::to_string(nDataType);
        return strSessionName == "JY1" ? &cache : nullptr;
    }
    // The two lookups hand out a pointer to this member, so the source has to outlive the wrappers
    // built on it.
    CWtCache cache;
    std::string asked;
};

TEST(IXWrapper, FieldCacheOfTheSessionFillsTheRequest) {
    FakeCaches caches;
    ASSERT_TRUE(caches.cache.SetItem(121, "77", 2));
    for (int pass = 0; pass < 2; ++pass) {
        IXCommon ix = pass == 0 ? IXCommon(&caches, 3) : IXCommon(&caches, std::string("JY1"));
        EXPECT_EQ(caches.asked, pass == 0 ? "type 3/0" : "name JY1/0");
        ASSERT_TRUE(ix.WriteInit("S", 256));
        ASSERT_TRUE(ix.SetItemValue2(120, "600000", false));
        ASSERT_TRUE(ix.AddEOL());
        ASSERT_TRUE(ix.SetEOR());
        // The caller set field 120 alone. By the time the request is finished the cache has
        // supplied 121 as a second column, with its value 77 in the row. With type 4 below the
        // lookup gives null, and the column is simply absent.
        EXPECT_EQ(ix.GetIXStr(kIXEncodingUTF8),
                  "IX,SPEC=2834,STRUCT=S\r\n120|121|\r\n600000|77|\r\n" + std::string(1, '\0'));
    }
    IXCommon noCache(&caches, 4);
    ASSERT_TRUE(noCache.WriteInit("S", 256));
    ASSERT_TRUE(noCache.SetItemValue2(120, "1", false));
    ASSERT_TRUE(noCache.AddEOL());
    ASSERT_TRUE(noCache.SetEOR());
    EXPECT_EQ(noCache.GetIXStr(kIXEncodingUTF8), "IX,SPEC=2834,STRUCT=S\r\n120|\r\n1|\r\n" + std::string(1, '\0'));
}

TEST(IXWrapper, JsonArrayOfAnAnswerHoldsOnlyItsRows) {
    IXCommon ix;
    // The total of 40 appears nowhere in the JSON: the third value of the head is 2, the number of
    // rows. A real line end in a cell and the two characters backslash and n both become an HTML
    // br tag.
    ASSERT_TRUE(ix.ReadInitIXStr("9", IxwrapperAnswer({{"600000", "a\r\nb"}, {"000001", "c\\nd"}}, 40)));
    EXPECT_EQ(
        IXCommon::GetJsonStrFromIXCommon(&ix, kIXEncodingUTF8),
        "[[\"0\",\"ok\",\"2\",\"\",\"ok\"],[\"code\",\"F121\"],"
        "[[\"0\",\"120\",\"Code\",\"1\",\"\",\"0\",\"0\",\"\"],[\"0\",\"121\",\"Qty\",\"3\",\"\",\"0\",\"1\",\"\"]],"
        "[\"600000\",\"a<br>b\"],[\"000001\",\"c<br>d\"]]");
}

TEST(IXWrapper, JsonArrayOfAFailedAnswerIsItsHead) {
    AnswerSpec spec;
    spec.returnNo = -3;
    spec.message = "no";
    // A failed answer keeps the three leading parts, head, names and field infos, with the last
    // two empty, so a reader can index them without looking at the return number first.
    EXPECT_EQ(IXCommon::GetJsonStr(ixtest::AnswerText(spec)), "[[\"-3\",\"no\",\"0\",\"\",\"no\"],[],[]]");
    EXPECT_EQ(IXCommon::GetJsonStr(""), "[[\"-1\",\"\",\"0\",\"\",\"\"],[],[]]") << "nothing read";
    EXPECT_EQ(IXCommon::GetJsonStrHttp5XStr("E|4|" + kZhong + "|"),
              "[[\"-4\",\"" + kZhong + "\",\"0\",\"\",\"" + kZhong + "\"],[],[]]");
}

TEST(IXWrapper, JsonMixOfARequest) {
    IXCommon ix;
    ASSERT_TRUE(ix.WriteInit("S", 256));
    ASSERT_TRUE(ix.SetItemValue2(120, "600000", false));
    ASSERT_TRUE(ix.SetItemValue("name", kZhong, false));
    ASSERT_TRUE(ix.AddEOL());
    ASSERT_TRUE(ix.SetEOR());
    EXPECT_EQ(IXCommon::GetJsonMIXStr(ix.GetIXStr(kIXEncodingUTF8).value()),
              "[{\"120\": \"600000\",\"name\": \"" + kZhong + "\",\"@FIELDSEQ\": [\"120\",\"name\"]}]")
        << "a field without a key is named by its ID";
    // GetJsonStr turns an empty text into a head with return number -1; this conversion gives
    // nullopt for it.
    EXPECT_EQ(IXCommon::GetJsonMIXStr(""), std::nullopt);
}

TEST(IXWrapper, RequestFromAJsonObject) {
    // The members take the IDs 1 to 5 in order, with their names as keys. true is written as 1,
    // the list as its JSON text and null as an empty value.
    EXPECT_EQ(IXCommon::GetIXFromJsonStr("S",
                                         "{\"code\": \"600000\",\"qty\": 100,\"flag\": true,"
                                         "\"list\": [1,2],\"none\": null}"),
              "IX,SPEC=2834,STRUCT=S\r\n1,code|2,qty|3,flag|4,list|5,none|\r\n600000|100|1|[1,2]||\r\n" +
                  std::string(1, '\0'));
    EXPECT_EQ(IXCommon::GetIXFromJsonStr("S", "[1,2]"), std::nullopt);
    EXPECT_EQ(IXCommon::GetIXFromJsonStr("S", "{broken"), std::nullopt);
}

TEST(IXWrapper, VersionTexts) {
    // A one-digit middle part counts as tens: 5 becomes 50, while 12 stays 12. The way back
    // therefore gives 7.50.1 for what went in as 7.5.1, whereas 7.12.3 survives the round trip.
    EXPECT_EQ(IXCommon::UpdateVersionFormat("7.5.1"), "67378") << "1 x 65,536 + 7 x 256 + 50";
    EXPECT_EQ(IXCommon::UpdateVersionFormat("7.12.3"), std::to_string(3 * 65536 + 7 * 256 + 12));
    EXPECT_EQ(IXCommon::UpdateVersionDwordStringFormat("67378"), "7.50.1");
    EXPECT_EQ(IXCommon::UpdateVersionDwordStringFormat(std::to_string(3 * 65536 + 7 * 256 + 12)), "7.12.3");
}

}  // namespace

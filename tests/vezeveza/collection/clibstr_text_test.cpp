#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/files.h"
#include "vezeveza/check.h"
#include "support/temp_dir.h"
#include "vezeveza/collection/clibstr.h"
#include "vezeveza/collection/coll.h"
#include "vezeveza/collection/coll_array.h"

namespace {

// Two GBK characters: 中 (D6 D0) and 文 (CE C4); and one whose second byte is
// 'a' (0x61): B0 61.
const char kZhong[] = "\xD6\xD0";
const char kWen[] = "\xCE\xC4";
const char kTrailA[] = "\xB0\x61";

bool shares(const TClibStr& a, const TClibStr& b) { return a.Str() == b.Str(); }

std::string str(const TClibStr& s) { return std::string(s.Str(), s.GetLength()); }

TEST(ClibStrText, MidLeftRight) {
    TClibStr s("hello");
    EXPECT_EQ(str(s.Mid(2, 100)), "llo");
    TClibStr whole = s.Mid(0, 5);
    EXPECT_TRUE(shares(whole, s)) << "the whole text shares the buffer";
    EXPECT_EQ(str(s.Mid(6, 1)), "");
    EXPECT_EQ(str(s.Mid(5, 1)), "");
    EXPECT_EQ(str(s.Mid(-3, 2)), "he");
    EXPECT_EQ(str(s.Mid(1, -2)), "");
    EXPECT_EQ(str(s.Mid(3)), "lo");
    EXPECT_TRUE(shares(s.Mid(-2), s));
    EXPECT_EQ(str(s.Left(-1)), "");
    EXPECT_EQ(str(s.Left(2)), "he");
    EXPECT_TRUE(shares(s.Left(9), s));
    EXPECT_EQ(str(s.Right(3)), "llo");
    EXPECT_TRUE(shares(s.Right(10), s));
    EXPECT_EQ(str(s.Right(-4)), "");
    EXPECT_EQ(str(s.SpanIncluding("leh")), "hell");
    EXPECT_EQ(str(s.SpanExcluding("lo")), "he");
    EXPECT_EQ(str(s), "hello") << "the source is not changed";
}

TEST(ClibStrText, WholeTextOfALockedStringIsACopy) {
    TClibStr s("abc");
    s.LockBuffer();
    TClibStr all = s.Left(3);
    EXPECT_FALSE(shares(all, s));
    EXPECT_EQ(str(all), "abc");
    s.UnlockBuffer();
}

TEST(ClibStrText, Searching) {
    TClibStr s("abcabc");
    EXPECT_EQ(s.Find('b'), 1);
    EXPECT_EQ(s.Find('b', 2), 4);
    EXPECT_EQ(s.Find('b', 6), -1);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find('\0', 0), 6) << "character 0 finds the terminator";
    EXPECT_EQ(TClibStr().Find('a'), -1);
    EXPECT_EQ(s.Find("ca"), 2);
    EXPECT_EQ(s.Find("bc", 2), 4);
    EXPECT_EQ(s.Find("", 0), 0);
    EXPECT_EQ(s.Find("", 6), 6) << "the empty remainder";
    EXPECT_EQ(s.Find("a", 7), -1);
    EXPECT_EQ(s.FindOneOf("xc"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.ReverseFind('a'), 3);
    EXPECT_EQ(s.ReverseFind('q'), -1);
}

TEST(ClibStrText, CutHeadTakesPiecesOneByOne) {
    TClibStr s("a,b,c");
    TClibStr out;
    EXPECT_TRUE(s.CutHead(',', out, FALSE));
    EXPECT_EQ(str(out), "a");
    EXPECT_EQ(str(s), "b,c");
    EXPECT_TRUE(s.CutHead(',', out, FALSE));
    EXPECT_EQ(str(out), "b");
    EXPECT_TRUE(s.CutHead(',', out, FALSE));
    EXPECT_EQ(str(out), "c");
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_FALSE(s.CutHead(',', out, FALSE));
    EXPECT_EQ(str(out), "c") << "false changes nothing";
}

TEST(ClibStrText, CutHeadWithKeepLeavesTheTextWithoutSeparator) {
    TClibStr s("abc");
    TClibStr out("previous");
    EXPECT_TRUE(s.CutHead(';', out, TRUE));
    EXPECT_EQ(out.GetLength(), 0);
    EXPECT_EQ(str(s), "abc");
}

TEST(ClibStrText, CutHeadLeavesOtherHoldersAlone) {
    TClibStr s("key=value");
    TClibStr copy = s;
    TClibStr out;
    EXPECT_TRUE(s.CutHead("=", out, FALSE));
    EXPECT_EQ(str(out), "key");
    EXPECT_EQ(str(s), "value");
    EXPECT_EQ(str(copy), "key=value");

    TClibStr url("http://host/path");
    EXPECT_TRUE(url.CutHead("://", out, FALSE));
    EXPECT_EQ(str(out), "http");
    EXPECT_EQ(str(url), "host/path");

    TClibStr rest("whole");
    TClibStr holder = rest;
    EXPECT_TRUE(rest.CutHead("::", out, FALSE));
    EXPECT_EQ(str(out), "whole");
    EXPECT_EQ(rest.GetLength(), 0);
    EXPECT_EQ(str(holder), "whole");
}

TEST(ClibStrText, CutTail) {
    TClibStr s("dir/sub/file");
    TClibStr out;
    EXPECT_TRUE(s.CutTail('/', out));
    EXPECT_EQ(str(out), "file");
    EXPECT_EQ(str(s), "dir/sub");
    TClibStr plain("name");
    EXPECT_TRUE(plain.CutTail('/', out));
    EXPECT_EQ(str(out), "name");
    EXPECT_EQ(plain.GetLength(), 0);
    EXPECT_FALSE(plain.CutTail('/', out));
}

TEST(ClibStrText, CaseChangesAsciiBytesOnly) {
    TClibStr s(std::string("aZ").append(kTrailA).append("1").c_str());
    TClibStr copy = s;
    s.MakeUpper();
    EXPECT_EQ(str(s),
              "AZ\xB0\x41"
              "1")
        << "the second byte of a GBK character changes too";
    EXPECT_EQ(str(copy),
              "aZ\xB0\x61"
              "1");
    s.MakeLower();
    EXPECT_EQ(str(s),
              "az\xB0\x61"
              "1");
    s.SwapCase();
    EXPECT_EQ(str(s),
              "AZ\xB0\x41"
              "1");
}

TEST(ClibStrText, TrimRightKeepsGbkCharacters) {
    TClibStr s(std::string(kZhong).append(kWen).append("  ").c_str());
    s.TrimRight();
    EXPECT_EQ(str(s), std::string(kZhong) + kWen);

    TClibStr t(std::string("x").append(kTrailA).c_str());
    t.TrimRight("a");
    EXPECT_EQ(str(t), std::string("x") + kTrailA) << "the trail byte 'a' is not a character";
    TClibStr u("xaa a");
    u.TrimRight("a ");
    EXPECT_EQ(str(u), "x");
    TClibStr v("--x--");
    v.TrimRight('-');
    EXPECT_EQ(str(v), "--x");
    TClibStr w(" \t\r\n");
    w.TrimRight();
    EXPECT_EQ(w.GetLength(), 0);
    TClibStr high("a\xA0");
    high.TrimRight();
    EXPECT_EQ(str(high), "a\xA0") << "bytes above 0x7F are never white space";
}

TEST(ClibStrText, TrimLeft) {
    TClibStr s(" \t abc ");
    TClibStr copy = s;
    s.TrimLeft();
    EXPECT_EQ(str(s), "abc ");
    EXPECT_EQ(str(copy), " \t abc ");
    TClibStr t("xyxzab");
    t.TrimLeft("xy");
    EXPECT_EQ(str(t), "zab");
    TClibStr u("aab");
    TClibStr uCopy = u;
    u.TrimLeft("");
    EXPECT_TRUE(shares(u, uCopy)) << "an empty set does not even unshare";
    u.TrimLeft(static_cast<const char*>(nullptr));
    EXPECT_TRUE(shares(u, uCopy));
    u.TrimLeft('a');
    EXPECT_EQ(str(u), "b");
    TClibStr gbk(std::string(kTrailA).append("a").c_str());
    gbk.TrimLeft("\xB0");
    EXPECT_EQ(str(gbk), "a") << "the whole character goes when its first byte matches";
}

TEST(ClibStrText, ReplaceCharacters) {
    TClibStr s("a-b-c");
    EXPECT_EQ(s.Replace('-', '+'), 2);
    EXPECT_EQ(str(s), "a+b+c");
    TClibStr shared("aaa");
    TClibStr other = shared;
    EXPECT_EQ(shared.Replace('a', 'a'), 0);
    EXPECT_TRUE(shares(shared, other)) << "equal characters do not unshare";
    TClibStr gbk(std::string(kTrailA).append("a").c_str());
    EXPECT_EQ(gbk.Replace('a', 'b'), 1);
    EXPECT_EQ(str(gbk), std::string(kTrailA) + "b");
}

TEST(ClibStrText, ReplaceTexts) {
    struct Row {
        const char* text;
        const char* from;
        const char* to;
        int count;
        const char* expected;
    };
    const Row rows[] = {
        {"aaa", "aa", "b", 1, "ba"},       {"aaa", "a", "aa", 3, "aaaaaa"},
        {"a.b.c", ".", nullptr, 2, "abc"}, {"abc", "x", "y", 0, "abc"},
        {"abc", "", "y", 0, "abc"},        {"one two one", "one", "three", 2, "three two three"},
        {"xyz", "xyz", "", 1, ""},         {"", "a", "b", 0, ""},
    };
    for (const Row& row : rows) {
        TClibStr s(row.text);
        TClibStr before = s;
        EXPECT_EQ(s.Replace(row.from, row.to), row.count) << row.text << " " << row.from;
        EXPECT_EQ(str(s), row.expected) << row.text << " " << row.from;
        EXPECT_EQ(str(before), row.text) << "other holders keep the text";
    }
}

TEST(ClibStrText, ReplaceSearchesPiecesBehindZeroBytes) {
    TClibStr s("ab\0ab", 5);
    EXPECT_EQ(s.Replace("b", "XY"), 2);
    EXPECT_EQ(str(s), std::string("aXY\0aXY", 7));
    EXPECT_EQ(s.GetLength(), 7);
}

TEST(ClibStrText, ReplaceGrowsPastThePoolClasses) {
    TClibStr s(std::string(100, 'a').c_str());
    EXPECT_EQ(s.Replace("a", "bbbbbbbb"), 100);
    EXPECT_EQ(str(s), std::string(800, 'b'));
}

TEST(ClibStrText, RemoveKeepsGbkCharactersWhole) {
    TClibStr s(std::string("x").append(kZhong).append("xx").append(kWen).append("x").c_str());
    EXPECT_EQ(s.Remove('x'), 4);
    EXPECT_EQ(str(s), std::string(kZhong) + kWen);
    TClibStr t(std::string(kTrailA).append("a").c_str());
    EXPECT_EQ(t.Remove('a'), 1);
    EXPECT_EQ(str(t), kTrailA);
    TClibStr u(std::string(kTrailA).append("a").c_str());
    EXPECT_EQ(u.Remove('\xB0'), 2) << "both bytes of the character go";
    EXPECT_EQ(str(u), "a");
    TClibStr empty;
    EXPECT_EQ(empty.Remove('a'), 0);
}

TEST(ClibStrText, Insert) {
    TClibStr s("abc");
    TClibStr copy = s;
    EXPECT_EQ(s.Insert(-5, 'z'), 4);
    EXPECT_EQ(str(s), "zabc");
    EXPECT_EQ(s.Insert(100, 'z'), 5);
    EXPECT_EQ(str(s), "zabcz");
    EXPECT_EQ(s.Insert(2, "--"), 7);
    EXPECT_EQ(str(s), "za--bcz");
    EXPECT_EQ(str(copy), "abc");
    TClibStr shared = s;
    EXPECT_EQ(s.Insert(1, ""), 7);
    EXPECT_TRUE(shares(s, shared)) << "an empty text does not unshare";
    EXPECT_EQ(s.Insert(1, static_cast<const char*>(nullptr)), 7);
    EXPECT_EQ(s.Insert(0, s.Str()), 14) << "inserting the string into itself";
    EXPECT_EQ(str(s), "za--bczza--bcz");
    TClibStr e;
    EXPECT_EQ(e.Insert(3, 'q'), 1);
    EXPECT_EQ(str(e), "q");
}

TEST(ClibStrText, Utf8Conversions) {
    const char utf8[] = "A\xE4\xB8\xAD\xE6\x96\x87";  // A中文
    const std::string gbk = std::string("A") + kZhong + kWen;
    TClibStr s;
    s.SetFromUtf8(utf8, static_cast<int>(std::strlen(utf8)), 936);
    EXPECT_EQ(str(s), gbk);
    EXPECT_EQ(str(s.ToUtf8(936)), utf8);
    TClibStr u(utf8);
    EXPECT_EQ(str(u.FromUtf8(936)), gbk);
    s.SetFromUtf8(nullptr, 3, 936);
    EXPECT_EQ(s.GetLength(), 0);
    s = "x";
    s.SetFromUtf8(utf8, 0, 936);
    EXPECT_EQ(s.GetLength(), 0);
    TClibStr bad(gbk.c_str());
    EXPECT_EQ(bad.ToUtf8(950).GetLength(), 0) << "an unknown code page gives an empty string";
}

TEST(ClibStrText, FromUtf16) {
    const WCHAR units[] = {u'A', 0x4E2D, 0x6587, 0};
    TClibStr s(units);
    EXPECT_EQ(str(s), std::string("A") + kZhong + kWen);
    TClibStr part(units, 2);
    EXPECT_EQ(str(part), std::string("A") + kZhong);
    TClibStr t("old");
    t.AssignFromUtf16(units + 1);
    EXPECT_EQ(str(t), std::string(kZhong) + kWen);
    t.AssignFromUtf16(static_cast<const WCHAR*>(nullptr));
    EXPECT_EQ(t.GetLength(), 0);
}

TEST(ClibStrText, LoadAndSaveFiles) {
    kivtest::TempDir dir;
    const std::string path = dir.file("data.bin");
    const std::string bytes("ab\0cd\xFF", 6);
    kivtest::writeFile(path, bytes);
    TClibStr s("unchanged");
    EXPECT_TRUE(s.LoadFromFile(path.c_str()));
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(str(s), bytes);
    EXPECT_STREQ(s.Str(), "ab") << "a C string view stops at the first zero";

    const std::string out = dir.file("out.bin");
    EXPECT_TRUE(s.SaveToFile(out.c_str()));
    EXPECT_EQ(kivtest::readFile(out), bytes);

    TClibStr keep("keep");
    EXPECT_FALSE(keep.LoadFromFile(dir.file("missing").c_str()));
    EXPECT_EQ(str(keep), "keep");
    EXPECT_FALSE(keep.LoadFromFile(nullptr));
    EXPECT_FALSE(keep.SaveToFile(nullptr));
    EXPECT_FALSE(keep.SaveToFile(dir.file("no/such/dir").c_str()));

    kivtest::writeFile(path, "");
    EXPECT_TRUE(keep.LoadFromFile(path.c_str()));
    EXPECT_EQ(keep.GetLength(), 0);
    EXPECT_TRUE(TClibStr().SaveToFile(out.c_str()));
    EXPECT_EQ(kivtest::readFile(out), "");
}

TEST(ClibStrText, HexDumpLines) {
    unsigned char data[20];
    for (int i = 0; i < 20; ++i) data[i] = static_cast<unsigned char>('A' + i);
    data[3] = 0x01;
    TClibStr dump = clibHexDumpToStr(data, 20, 49);
    const std::string line1 =
        "41 42 43 01 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  - ABC.EFGHIJKLMNOP\r\n";
    const std::string line2 = "51 52 53 54" + std::string(48 - 11, ' ') + " - QRST\r\n";
    EXPECT_EQ(str(dump), line1 + line2);
    EXPECT_EQ(str(clibHexDumpToStr(data, 3, 0)), "41 42 43  - ABC\r\n") << "no line limit";
    EXPECT_EQ(str(clibHexDumpToStr(data, 2, 7)), "41 42  - AB\r\n") << "exactly one full line";
    EXPECT_EQ(clibHexDumpToStr(data, 0, 49).GetLength(), 0);
}

TEST(ClibStrText, LoggedHexDumpIsOneWrite) {
    kivtest::TempDir dir;
    const std::string log = dir.file("dump.log");
    clibLog(("open:" + log).c_str());
    unsigned char data[40];
    for (int i = 0; i < 40; ++i) data[i] = static_cast<unsigned char>(i + 0x30);
    clibLogHexDumpStr(data, 20, "title %d", 7);
    clibLog("open:");
    std::string text = kivtest::readFile(log);
    const std::string expected =
        std::string("title 7,SIZE=20\r\n") +
        "0000   30 31 32 33 34 35 36 37   38 39 3A 3B 3C 3D 3E 3F   0123456789:;<=>?\r\n" +
        "0001   40 41 42 43" + std::string(41, ' ') + "@ABC" + std::string(12, ' ') + "\r\n";
    EXPECT_EQ(text, expected);
}

TEST(ClibStrText, SplitToArray) {
    TArray<TClibStr> arr(0);
    clibSplitToArray("a; b;", ";", arr);
    ASSERT_EQ(arr.m_nSize, 3);
    EXPECT_EQ(str(arr.m_pData[0]), "a");
    EXPECT_EQ(str(arr.m_pData[1]), "b") << "leading blanks removed";
    EXPECT_EQ(str(arr.m_pData[2]), "");
    clibSplitToArray("x ::y", "::", arr);
    ASSERT_EQ(arr.m_nSize, 2) << "emptied first";
    EXPECT_EQ(str(arr.m_pData[0]), "x ") << "trailing blanks stay";
    EXPECT_EQ(str(arr.m_pData[1]), "y");
    clibSplitToArray("", ";", arr);
    EXPECT_EQ(arr.m_nSize, 0);
    clibSplitToArray(";;", ";", arr);
    EXPECT_EQ(arr.m_nSize, 3);
}

TEST(ClibStrText, SplitLongPiecesAreCut) {
    TArray<TClibStr> arr(0);
    std::string text = std::string(5000, 'x') + ",y";
    clibSplitToArray(text.c_str(), ",", arr);
    ASSERT_EQ(arr.m_nSize, 2);
    EXPECT_EQ(arr.m_pData[0].GetLength(), 4095);
    EXPECT_EQ(str(arr.m_pData[1]), "y");
}

TEST(ClibStrText, SplitToList) {
    TList<TClibStr> list(10);
    clibSplitToList("", ";", list);
    ASSERT_EQ(list.GetCount(), 1) << "an empty text gives one empty piece";
    EXPECT_EQ(list.GetAt(list.GetHeadPosition()).GetLength(), 0);
    clibSplitToList("p|q", "|", list);
    ASSERT_EQ(list.GetCount(), 2);
    POSITION pos = list.GetHeadPosition();
    EXPECT_EQ(str(list.GetNext(pos)), "p");
    EXPECT_EQ(str(list.GetNext(pos)), "q");
}

TEST(ClibStrText, SplitPairs) {
    TArray<TClibStr> keys(0);
    TArray<TClibStr> values(0);
    clibSplitPairsToArrays("a=1; b==2;c", ";", "=", keys, values);
    ASSERT_EQ(keys.m_nSize, 3);
    ASSERT_EQ(values.m_nSize, 3);
    EXPECT_EQ(str(keys.m_pData[0]), "a");
    EXPECT_EQ(str(values.m_pData[0]), "1");
    EXPECT_EQ(str(keys.m_pData[1]), "b");
    EXPECT_EQ(str(values.m_pData[1]), "=2");
    EXPECT_EQ(str(keys.m_pData[2]), "c");
    EXPECT_EQ(str(values.m_pData[2]), "");

    TList<TClibStr> keyList(10);
    TList<TClibStr> valueList(10);
    clibSplitPairsToLists("k:=v,x", ",", ":=", keyList, valueList);
    ASSERT_EQ(keyList.GetCount(), 2);
    POSITION k = keyList.GetHeadPosition();
    POSITION v = valueList.GetHeadPosition();
    EXPECT_EQ(str(keyList.GetNext(k)), "k");
    EXPECT_EQ(str(valueList.GetNext(v)), "v");
    EXPECT_EQ(str(keyList.GetNext(k)), "x");
    EXPECT_EQ(str(valueList.GetNext(v)), "");
    clibSplitPairsToLists("", ",", "=", keyList, valueList);
    EXPECT_EQ(keyList.GetCount(), 0);
}

}  // namespace

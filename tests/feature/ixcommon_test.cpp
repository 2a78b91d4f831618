#include "feature/ixcommon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ixtest_support.h"

namespace {

// A data set opened for writing into a caller's buffer.
struct Writer {
    explicit Writer(DWORD pkgOpt, const char* name = "1234", DWORD capacity = 8192)
        : buffer(capacity, 'x'), ds(nullptr, static_cast<CWtCache*>(nullptr)) {
        EXPECT_TRUE(ds.TakeContent(name, buffer.data(), 0, capacity, IXMODE_WRITE, pkgOpt));
        ds.SetInitialized();
    }
    std::string Text() const { return std::string(ds.GetBuffer(), ds.GetBufferLength()); }

    std::vector<char> buffer;
    CIXCommon ds;
};

// A data set opened for reading a copy of a text.
struct Reader {
    explicit Reader(const std::string& text, DWORD pkgOpt = IXPKGOPT_ANSWER)
        : buffer(text.begin(), text.end()), ds(nullptr, static_cast<CWtCache*>(nullptr)) {
        ok = ds.TakeContent("", buffer.data(), static_cast<DWORD>(buffer.size()), static_cast<DWORD>(buffer.size()),
                            IXMODE_READ, pkgOpt);
    }
    std::vector<char> buffer;
    CIXCommon ds;
    BOOL ok = FALSE;
};

TEST(IXCommon, FreshDataSet) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ixtest::CapturedTrace trace;
    EXPECT_EQ(ds.GetFieldNum(), 0);
    EXPECT_TRUE(trace.Has("CIXCommon::GetFieldNum:数据集未初始化"));
    EXPECT_EQ(ds.GetBufferUsedSize(), 1u);
    EXPECT_EQ(ds.HasFatalError(), 0);
    EXPECT_EQ(ds.GetLastError(), 0);
    EXPECT_STREQ(ds.GetStructName(), "0");
    EXPECT_EQ(ds.GetFieldIDAt(0), 0);
    EXPECT_EQ(ds.GetFieldKeyAt(0), nullptr);
    EXPECT_EQ(ds.GetFieldInfoAt(0), nullptr);
}

TEST(IXCommon, ModifyTouchesOnlyItsBits) {
    Writer w(0x00FF0012);
    ASSERT_TRUE(w.ds.ModifyPkgOpt(0x200, 0));
    EXPECT_EQ(w.ds.GetPkgOpt(), 0x00FF0212u) << "bits 0-7 and 16-31 stay";
    ASSERT_TRUE(w.ds.ModifyPkgOpt(0x10000, 0x12));
    EXPECT_EQ(w.ds.GetPkgOpt(), 0x00FF0212u);
    const DWORD mode = w.ds.GetMode();
    ASSERT_TRUE(w.ds.ModifyModeFlags(0x40, 0));
    EXPECT_EQ(w.ds.GetMode(), mode);
    ASSERT_TRUE(w.ds.ModifyModeFlags(IXMODE_HEXVALUES, IXMODE_WRITE));
    EXPECT_EQ(w.ds.GetMode(), static_cast<DWORD>(IXMODE_HEXVALUES));
}

TEST(IXCommon, ColumnsAndAliases) {
    Writer w(0xB12);
    ASSERT_EQ(w.ds.AppendColumn(120, "code", nullptr), CIXCommon::COLUMN_ADDED);
    ASSERT_EQ(w.ds.AppendColumn(121, nullptr, nullptr), CIXCommon::COLUMN_ADDED);
    EXPECT_EQ(w.ds.GetFieldNum(), 2);
    EXPECT_EQ(w.ds.GetFieldIDAt(1), 121);
    EXPECT_STREQ(w.ds.GetFieldKeyAt(0), "code");
    EXPECT_EQ(w.ds.GetFieldKeyAt(1), nullptr);
    EXPECT_EQ(w.ds.GetFieldAliasID(0), 120) << "alias 0 gives the field ID";
    EXPECT_EQ(w.ds.GetFieldAliasID(5), 0);
    // The key pool holds 2,048 bytes.
    std::string longKey(2043, 'k');  // 5 bytes of "code" plus 2,044 pass 2,048
    EXPECT_EQ(w.ds.AppendColumn(1, longKey.c_str(), nullptr), CIXCommon::COLUMN_KEYPOOL_FULL);
    EXPECT_EQ(w.ds.GetFieldNum(), 2);
    while (w.ds.GetFieldNum() < IX_MAX_FIELDS) w.ds.AppendColumn(7, nullptr, nullptr);
    EXPECT_EQ(w.ds.AppendColumn(8, nullptr, nullptr), CIXCommon::COLUMN_TOO_MANY);
}

TEST(IXCommon, VersionTagOfARequest) {
    Writer w(0xB12);
    ASSERT_TRUE(w.ds.AddVerTag());
    EXPECT_EQ(w.Text(), "IX,SPEC=2834,STRUCT=1234\r\n");
    EXPECT_EQ(w.ds.GetBuffer()[w.ds.GetBufferLength()], 0);
}

TEST(IXCommon, FieldTagEntries) {
    Writer w(0xB12);
    ASSERT_EQ(w.ds.AppendColumn(1, "a|b", nullptr), CIXCommon::COLUMN_ADDED);
    ASSERT_EQ(w.ds.AppendColumn(2, "", nullptr), CIXCommon::COLUMN_ADDED);
    ASSERT_TRUE(w.ds.AddFieldTag(IX_NONE));
    EXPECT_EQ(w.Text(), "1,a\\sb|2|\r\n");

    IXFIELDINFO info{};
    info.wFieldID = 7;
    info.byType = 3;
    info.byAlign = 1;
    info.wWidth = 12;
    std::strcpy(info.szName, "Name");
    info.byCache = 1;
    Writer infos(0x720);
    ASSERT_EQ(infos.ds.AppendColumn(7, "key", &info), CIXCommon::COLUMN_ADDED);
    ASSERT_TRUE(infos.ds.AddFieldTag(0));
    EXPECT_EQ(infos.Text(), "7,key,Name,3,1,12,0,1|\r\n");
}

TEST(IXCommon, FieldTagThatDoesNotFitChangesNothing) {
    ixtest::CapturedTrace trace;
    Writer w(0x720);
    IXFIELDINFO info{};
    std::memset(info.szName, '|', 20);  // each escaped to two bytes
    const std::string key(39, 'k');
    for (WORD id = 1; id <= 50; ++id) {
        info.wFieldID = id;
        ASSERT_EQ(w.ds.AppendColumn(id, key.c_str(), &info), CIXCommon::COLUMN_ADDED);
    }
    // Each escaped entry is about 94 bytes: 50 of them pass 4,095.
    ASSERT_TRUE(w.ds.InsertToBuffer(0, "row|\r\n", 6));
    EXPECT_FALSE(w.ds.AddFieldTag(0));
    EXPECT_TRUE(trace.Has("CIXCommon::AddFieldTag:标记异常"));
    EXPECT_EQ(w.Text(), "row|\r\n");
    EXPECT_EQ(w.ds.HasFatalError(), 0);
}

TEST(IXCommon, LineFeedSeparatorEndsEveryLine) {
    Writer w(0xB12 | IXPKGOPT_LF);
    ASSERT_EQ(w.ds.AppendColumn(1, "A", nullptr), CIXCommon::COLUMN_ADDED);
    ASSERT_TRUE(w.ds.InitLineStruct());
    ASSERT_TRUE(w.ds.SetItemRawBinaryValueByExtIndex(0, "v", 1, FALSE, FALSE, FALSE));
    ASSERT_TRUE(w.ds.AddEOLTag());
    ASSERT_TRUE(w.ds.AddVerTag());
    ASSERT_TRUE(w.ds.AddFieldTag(w.ds.GetLineOffset(1)));
    EXPECT_EQ(w.Text(), "IX,SPEC=6930,STRUCT=1234\n1,A|\nv|\n");
}

TEST(IXCommon, ReadingPicksTheSeparatorAndTheTags) {
    Reader lf("IX,SPEC=2338,STRUCT=1200\nret|\r1,A|\nx|\n");
    ASSERT_TRUE(lf.ok);
    EXPECT_EQ(lf.ds.GetPkgOpt(), 0x922u | IXPKGOPT_LF | IXPKGOPT_CR) << "SPEC replaces the options";
    WORD length = 0;
    EXPECT_STREQ(lf.ds.GetRowSeparator(&length), "\n") << "line feed wins over carriage return";
    EXPECT_STREQ(lf.ds.GetStructName(), "1200");
    EXPECT_EQ(lf.ds.GetHeaderLineCount(), 3u);
    EXPECT_EQ(lf.ds.GetFieldTagLineNo(), 2u);

    Reader crlf("IX,STRUCT=77,SPEC=2338,other=1\r\n0|\r\n1,A|\r\n");
    ASSERT_TRUE(crlf.ok);
    EXPECT_EQ(crlf.ds.GetPkgOpt(), 0x922u);
    EXPECT_STREQ(crlf.ds.GetStructName(), "77");
    EXPECT_TRUE(crlf.ds.IsEmpty()) << "no data row after the header lines";
}

TEST(IXCommon, VersionTagErrors) {
    ixtest::CapturedTrace trace;
    Reader noLine("IX,SPEC=2338");
    EXPECT_FALSE(noLine.ok);
    EXPECT_TRUE(trace.Has("CIXCommon::CreateStructAs:版本标记不存在"));
    Reader noValue("IX,SPEC\r\n");
    EXPECT_FALSE(noValue.ok);
    EXPECT_TRUE(trace.Has("CIXCommon::CreateStructAs:头信息定义(SPEC)错误"));
    Reader noStruct("IX,STRUCT\r\n");
    EXPECT_FALSE(noStruct.ok);
    EXPECT_TRUE(trace.Has("CIXCommon::CreateStructAs:头信息定义(STRUCT)错误"));
    Reader twoX("a|b|\r\n");
    ASSERT_TRUE(twoX.ok);
    EXPECT_EQ(twoX.ds.GetPkgOpt() & IXPKGOPT_KIND, static_cast<DWORD>(IXPKGOPT_KIND_2X));
}

TEST(IXCommon, ReadsFieldTagEntries) {
    Reader r("IX,SPEC=2850\r\n0|\r\n12,Code,\\c\\s,4|13|14,k,n,1,2,3,1,1,x|\r\n");
    ASSERT_TRUE(r.ok);
    IXFIELDTAGENTRY entry;
    ASSERT_EQ(r.ds.ReadFieldTagEntry(0, &entry), 1);
    EXPECT_EQ(WORD{entry.wFieldID}, 12);
    EXPECT_STREQ(entry.lpszKey, "Code");
    EXPECT_STREQ(entry.info.szName, "\x0c|");
    EXPECT_EQ(entry.info.byType, 4);
    EXPECT_EQ(entry.info.byAlign, 2);
    ASSERT_EQ(r.ds.ReadFieldTagEntry(1, &entry), 1);
    EXPECT_EQ(WORD{entry.wFieldID}, 13);
    EXPECT_EQ(entry.lpszKey, nullptr);
    EXPECT_EQ(entry.info.byType, 10);
    ASSERT_EQ(r.ds.ReadFieldTagEntry(2, &entry), 1);
    EXPECT_EQ(WORD{entry.info.wWidth}, 3);
    EXPECT_EQ(entry.info.byCache, 1);
    EXPECT_EQ(r.ds.ReadFieldTagEntry(3, &entry), 0);

    std::string many = "IX,SPEC=2850\r\n0|\r\n1";
    for (int i = 0; i < 32; ++i) many += ",p";
    many += "|\r\n";
    Reader tooMany(many);
    EXPECT_EQ(tooMany.ds.ReadFieldTagEntry(0, &entry), -2) << "33 parts";
}

TEST(IXCommon, AttachmentTrailer) {
    Writer w(0x912, "1", 116);
    std::string body(100, 'b');
    ASSERT_TRUE(w.ds.InsertToBuffer(0, body.data(), 100));
    const char attach[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    ixtest::CapturedTrace trace;
    EXPECT_FALSE(w.ds.AddAttach(attach, 10));
    EXPECT_EQ(w.ds.HasFatalError(), IXERR_ATTACH);
    EXPECT_TRUE(trace.Has("CIXCommon::AddAttach:附件溢出"));

    Writer fits(0x912, "1", 117);
    ASSERT_TRUE(fits.ds.InsertToBuffer(0, body.data(), 100));
    ASSERT_TRUE(fits.ds.AddAttach(attach, 10));
    EXPECT_EQ(fits.ds.GetBufferLength(), 116u);
    EXPECT_EQ(fits.Text().substr(100), std::string("\0"
                                                   "0123456789"
                                                   "\x0a\0\0\0\x0c",
                                                   16));
    EXPECT_EQ(fits.ds.GetContentLength(), 116u) << "a written text is not read as sealed";

    // Read back, the trailer is recognised and ends the data.
    Reader r(fits.Text() + std::string(1, '\0'), IXPKGOPT_ANSWER);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.ds.GetBufferLength(), 116u) << "the counted terminator is dropped";
    EXPECT_EQ(r.ds.GetContentLength(), 100u);
}

TEST(IXCommon, FatalErrorBlocksWriters) {
    Writer w(0x912, "1", 8);
    ixtest::CapturedTrace trace;
    EXPECT_FALSE(w.ds.AddVerTag()) << "the tag does not fit 8 bytes";
    EXPECT_EQ(w.ds.HasFatalError(), IXERR_BUFFER_FULL);
    EXPECT_TRUE(trace.Has("CIXCommon::InsertToBuffer:缓冲区不足"));
    EXPECT_FALSE(w.ds.AddEOLTag());
    EXPECT_TRUE(trace.Has("CIXCommon::AddEOLTag:数据集对象已经存在一个致命错误"));
    EXPECT_FALSE(w.ds.AddFieldTag(0));
    EXPECT_EQ(w.ds.GetBufferLength(), 0u);
    ASSERT_TRUE(w.ds.TakeContent("1", w.buffer.data(), 0, 8, IXMODE_WRITE, 0x912));
    EXPECT_EQ(w.ds.HasFatalError(), 0) << "opening again clears it";
    EXPECT_TRUE(w.ds.AddEOLTag());
}

TEST(IXCommon, WritersRefuseWhenNotWriting) {
    Reader r("a|\r\n");
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.ds.AddEOLTag());
    EXPECT_EQ(r.ds.GetLastError(), IXERR_NOT_ALLOWED);
    EXPECT_EQ(r.ds.HasFatalError(), 0);
}

TEST(IXCommon, LinesAndCursor) {
    Reader r("IX,SPEC=2338\r\n0|\r\n1|\r\nr1|\r\nr2|\r\nlast");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.ds.GetLineOffset(0), 0u);
    EXPECT_EQ(r.ds.GetLineOffset(3), 22u);
    EXPECT_STREQ(std::string(r.ds.GetLinePtr(4), 3).c_str(), "r2|");
    EXPECT_EQ(r.ds.GetLineOffset(7), IX_NONE);
    EXPECT_EQ(r.ds.GetLineOffset(IX_NONE), IX_NONE);
    EXPECT_EQ(r.ds.GetLineLength(3), 3u);
    EXPECT_EQ(r.ds.GetLineLength(5), 0u) << "no separator after the last line";
    EXPECT_EQ(r.ds.GetLineLength(6), IX_NONE);
    ASSERT_TRUE(r.ds.HardSeekTo(3));
    EXPECT_EQ(r.ds.GetCursor(), 22u);
    EXPECT_TRUE(r.ds.HardSeekToNext());
    EXPECT_TRUE(r.ds.HardSeekToNext()) << "onto the last line";
    EXPECT_FALSE(r.ds.HardSeekToNext()) << "no separator after it";

    Reader ends("0|\r\nr1|\r\n");
    ASSERT_TRUE(ends.ok);
    ASSERT_TRUE(ends.ds.HardSeekTo(1));
    EXPECT_FALSE(ends.ds.HardSeekToNext()) << "the cursor reaches the data end";
    EXPECT_EQ(ends.ds.GetCursor(), 9u);
    EXPECT_FALSE(ends.ds.HardSeekToNext());
}

TEST(IXCommon, ReturnNumberAndItemText) {
    Reader r("IX,SPEC=2338\r\n-12|msg|\r\n1|\r\na\\sb|\r\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.ds.GetReturnNo(), -12);
    char text[8];
    ASSERT_NE(r.ds.GetItemTextByPhyIndex(0, text, sizeof(text), FALSE, r.ds.GetLineOffset(3), FALSE), nullptr);
    EXPECT_STREQ(text, "a|b");
    char small[3];
    EXPECT_STREQ(r.ds.GetItemTextByPhyIndex(0, small, sizeof(small), FALSE, r.ds.GetLineOffset(3), FALSE), "a|");
    EXPECT_EQ(r.ds.GetItemTextByPhyIndex(1, text, sizeof(text), FALSE, r.ds.GetLineOffset(3), FALSE), nullptr);
    Reader request("IX,SPEC=2322\r\n1|\r\n", IXPKGOPT_REQUEST);
    EXPECT_EQ(request.ds.GetReturnNo(), -1) << "requests carry no return line";
}

TEST(IXCommon, CallersBufferOutlivesTheDataSet) {
    std::vector<char> buffer(64, 'q');
    {
        CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
        ASSERT_TRUE(ds.TakeContent("1", buffer.data(), 0, 64, IXMODE_WRITE, 0x912));
        ASSERT_TRUE(ds.AddEOLTag());
    }
    EXPECT_EQ(std::string(buffer.data(), 3), std::string("\r\n\0", 3));
    EXPECT_EQ(buffer[3], 'q');
}

}  // namespace

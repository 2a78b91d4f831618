#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "litexml/xmlprofile.h"
#include "xmltest.h"

namespace {

using xmltest::Load;
using xmltest::Node;

template <class T>
struct Kind {
    const char* pszName;
    BOOL (CXMLProfileSection::*write)(const char*, T);
    BOOL (CXMLProfileSection::*read)(const char*, T*, T) const;
    BOOL (CXMLProfileSection::*exchange)(const char*, T*, T);
    T (CXMLProfileSection::*getDefault)(const char*, T) const;
    T value;
    std::string text;
    T def;
};

template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Writes, exchanges and reads one kind through every family that has all
// kinds, and checks the texts and values against the row.
template <class T>
void CheckKind(const Kind<T>& kind) {
    SCOPED_TRACE(kind.pszName);
    CXMLPro xml("R");
    {
        CXMLProfile storing(&xml, FALSE, 0);
        CXMLProfileSection section(&storing);
        EXPECT_TRUE((section.*kind.write)("w", kind.value));
        T value = kind.value;
        EXPECT_TRUE((section.*kind.exchange)("x", &value, kind.def));
    }
    HXMLNODE hRoot = xml.GetRootElement();
    ASSERT_NE(xml.GetAttribute(hRoot, "w"), nullptr);
    EXPECT_EQ(std::string(xml.GetAttribute(hRoot, "w")), kind.text);
    ASSERT_NE(xml.GetAttribute(hRoot, "x"), nullptr);
    EXPECT_EQ(std::string(xml.GetAttribute(hRoot, "x")), kind.text);

    CXMLPro defaults("D");
    HXMLNODE hSection = defaults.AddNode(defaults.GetRootElement(), "R", 2, 2);
    defaults.SetAttribute(hSection, "d", kind.text.c_str());
    defaults.SetAttribute(hSection, "m", kind.text.c_str());
    CXMLProfile loading(&xml, TRUE, 0);
    loading.SetDefaults(&defaults, "R");
    CXMLProfileSection section(&loading);
    T value = kind.def;
    EXPECT_TRUE((section.*kind.read)("w", &value, kind.def));
    EXPECT_TRUE(Same(value, kind.value));
    value = kind.value;
    EXPECT_FALSE((section.*kind.read)("missing", &value, kind.def));
    EXPECT_TRUE(Same(value, kind.def));
    value = kind.def;
    EXPECT_TRUE((section.*kind.exchange)("x", &value, kind.def));
    EXPECT_TRUE(Same(value, kind.value));
    EXPECT_FALSE((section.*kind.exchange)("missing", &value, kind.def));
    EXPECT_TRUE(Same(value, kind.def));
    EXPECT_TRUE(Same((section.*kind.getDefault)("d", kind.def), kind.value));
    EXPECT_TRUE(Same((section.*kind.getDefault)("w", kind.def), kind.def)) << "defaults only";
    EXPECT_TRUE((section.*kind.read)("d", &value, kind.def)) << "found in the defaults";
    EXPECT_TRUE(Same(value, kind.value));

    // Storing the defaults' value under flags 1 writes the mark.
    CXMLProfile marking(&xml, FALSE, XMLPF_DEFAULT_MARK);
    marking.SetDefaults(&defaults, "R");
    CXMLProfileSection marked(&marking);
    value = kind.value;
    EXPECT_TRUE((marked.*kind.exchange)("m", &value, kind.def));
    EXPECT_STREQ(xml.GetAttribute(hRoot, "m"), "[default]");
}

time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = 0;
    return std::mktime(&local);
}

using S = CXMLProfileSection;

TEST(XmlProfileValues, EveryKindWithItsDefault) {
    CheckKind<signed char>(
        {"Char", &S::WriteChar, &S::ReadChar, &S::ExchangeChar, &S::GetDefaultChar, -5, "-5", 3});
    CheckKind<BYTE>(
        {"Byte", &S::WriteByte, &S::ReadByte, &S::ExchangeByte, &S::GetDefaultByte, 200, "200", 1});
    CheckKind<short>({"Short", &S::WriteShort, &S::ReadShort, &S::ExchangeShort,
                      &S::GetDefaultShort, -300, "-300", 2});
    CheckKind<unsigned short>({"UShort", &S::WriteUShort, &S::ReadUShort, &S::ExchangeUShort,
                               &S::GetDefaultUShort, 65535, "65535", 1});
    CheckKind<std::int32_t>({"Int32", &S::WriteInt32, &S::ReadInt32, &S::ExchangeInt32,
                             &S::GetDefaultInt32, -7, "-7", 1});
    CheckKind<std::uint32_t>({"UInt32", &S::WriteUInt32, &S::ReadUInt32, &S::ExchangeUInt32,
                              &S::GetDefaultUInt32, 4000000000u, "4000000000", 1});
    CheckKind<int>(
        {"Int", &S::WriteInt, &S::ReadInt, &S::ExchangeInt, &S::GetDefaultInt, 123, "123", -1});
    CheckKind<UINT>({"UInt", &S::WriteUInt, &S::ReadUInt, &S::ExchangeUInt, &S::GetDefaultUInt,
                     4294967295u, "-1", 0});
    CheckKind<std::int64_t>({"Int64", &S::WriteInt64, &S::ReadInt64, &S::ExchangeInt64,
                             &S::GetDefaultInt64, -9000000000LL, "-9000000000", 0});
    CheckKind<std::uint64_t>({"UInt64", &S::WriteUInt64, &S::ReadUInt64, &S::ExchangeUInt64,
                              &S::GetDefaultUInt64, 18000000000000000000ULL, "18000000000000000000",
                              0});
    CheckKind<std::intptr_t>({"IntPtr", &S::WriteIntPtr, &S::ReadIntPtr, &S::ExchangeIntPtr,
                              &S::GetDefaultIntPtr, 42, "42", 0});
    CheckKind<long>(
        {"Long", &S::WriteLong, &S::ReadLong, &S::ExchangeLong, &S::GetDefaultLong, -5, "-5", 0});
    CheckKind<unsigned long>({"ULong", &S::WriteULong, &S::ReadULong, &S::ExchangeULong,
                              &S::GetDefaultULong, 10000000000UL, "10000000000", 0});
    CheckKind<WORD>({"Word", &S::WriteWord, &S::ReadWord, &S::ExchangeWord, &S::GetDefaultWord,
                     65535, "65535", 0});
    CheckKind<DWORD>({"DWord", &S::WriteDWord, &S::ReadDWord, &S::ExchangeDWord,
                      &S::GetDefaultDWord, 4294967295u, "4294967295", 0});
    char szNull[32];
    std::snprintf(szNull, sizeof szNull, "%p", static_cast<void*>(nullptr));
    CheckKind<void*>({"Pointer", &S::WritePointer, &S::ReadPointer, &S::ExchangePointer,
                      &S::GetDefaultPointer, nullptr, szNull, reinterpret_cast<void*>(8)});
    CheckKind<bool>({"Bool", &S::WriteBool, &S::ReadBool, &S::ExchangeBool, &S::GetDefaultBool,
                     true, "YES", false});
    CheckKind<float>({"Float", &S::WriteFloat, &S::ReadFloat, &S::ExchangeFloat,
                      &S::GetDefaultFloat, 1.5f, "1.500000", 0.25f});
    CheckKind<double>({"Double", &S::WriteDouble, &S::ReadDouble, &S::ExchangeDouble,
                       &S::GetDefaultDouble, -2.25, "-2.250000", 1.0});
    CheckKind<time_t>({"Time", &S::WriteTime, &S::ReadTime, &S::ExchangeTime, &S::GetDefaultTime,
                       LocalTime(2024, 1, 31, 9, 30, 5), "2024-01-31 09:30:05", 0});
    CheckKind<DWORD>({"Color", &S::WriteColor, &S::ReadColor, &S::ExchangeColor,
                      &S::GetDefaultColor, 0x00332211u, "112233", 0xFFu});
    CheckKind<DWORD>({"Color with alpha", &S::WriteColor, &S::ReadColor, &S::ExchangeColor,
                      &S::GetDefaultColor, 0x80332211u, "80112233", 0xFFu});
    CHash16 hash;
    for (int i = 0; i < 16; ++i) hash.m_abValue[i] = static_cast<BYTE>(i);
    CheckKind<CHash16>({"Hash", &S::WriteHash, &S::ReadHash, &S::ExchangeHash, &S::GetDefaultHash,
                        hash, "000102030405060708090A0B0C0D0E0F", CHash16{}});
    CheckKind<RECT>({"Rect", &S::WriteRect, &S::ReadRect, &S::ExchangeRect, &S::GetDefaultRect,
                     RECT{1, -2, 3, 4}, "1,-2,3,4", RECT{9, 9, 9, 9}});
    CheckKind<POINT>({"Point", &S::WritePoint, &S::ReadPoint, &S::ExchangePoint,
                      &S::GetDefaultPoint, POINT{5, -6}, "5,-6", POINT{1, 1}});
    CheckKind<SIZE>({"Size", &S::WriteSize, &S::ReadSize, &S::ExchangeSize, &S::GetDefaultSize,
                     SIZE{7, 8}, "7,8", SIZE{0, 1}});
}

class ProfileValues : public ::testing::Test {
protected:
    void LoadText(const char* pszText) { ASSERT_TRUE(Load(m_xml, pszText)); }
    const char* Attr(const char* pszName) {
        return m_xml.GetAttribute(m_xml.GetRootElement(), pszName);
    }
    CXMLPro m_xml{"R"};
};

TEST_F(ProfileValues, UIntIsWrittenSignedAndReadBack) {
    CXMLProfile storing(&m_xml, FALSE, 0);
    CXMLProfileSection section(&storing);
    UINT nMax = 4294967295u;
    section.ExchangeUInt("u", &nMax, 0);
    EXPECT_STREQ(Attr("u"), "-1");
    section.WriteArrayUInt(3, nMax);
    EXPECT_STREQ(Attr("F3"), "4294967295");
    section.WriteDWord("d", nMax);
    EXPECT_STREQ(Attr("d"), "4294967295");
    CXMLProfile loading(&m_xml, TRUE, 0);
    CXMLProfileSection reader(&loading);
    UINT nBack = 0;
    EXPECT_TRUE(reader.ExchangeUInt("u", &nBack, 0));
    EXPECT_EQ(nBack, 4294967295u);
    EXPECT_TRUE(reader.ReadArrayUInt(3, &nBack, 0));
    EXPECT_EQ(nBack, 4294967295u);
}

TEST_F(ProfileValues, NarrowKindsKeepTheirLowBits) {
    LoadText("<R big='300' hex='0x1F' HEX='0X1f' neg='-1'/>");
    CXMLProfile loading(&m_xml, TRUE, 0);
    CXMLProfileSection section(&loading);
    EXPECT_EQ(section.GetByte("big", 0), 44);
    EXPECT_EQ(section.GetChar("neg", 0), -1);
    EXPECT_EQ(section.GetUInt("hex", 0), 31u);
    EXPECT_EQ(section.GetUInt("HEX", 0), 31u);
    EXPECT_EQ(section.GetInt("hex", 5), 0) << "atol reads no hexadecimal";
    EXPECT_EQ(section.GetWord("neg", 0), 65535);

    CXMLProfile storing(&m_xml, FALSE, 0);
    CXMLProfileSection writer(&storing);
    signed char ch = -1;
    BYTE by = 255;
    long lg = -5;
    writer.ExchangeChar("c", &ch, 0);
    writer.ExchangeByte("b", &by, 0);
    writer.ExchangeLong("l", &lg, 0);
    EXPECT_STREQ(Attr("c"), "-1");
    EXPECT_STREQ(Attr("b"), "255");
    EXPECT_STREQ(Attr("l"), "-5");
    long back = 0;
    EXPECT_TRUE(section.ExchangeLong("l", &back, 0));
    EXPECT_EQ(back, -5);
}

TEST_F(ProfileValues, WrittenPointersReadBackAsZero) {
    CXMLProfile storing(&m_xml, FALSE, 0);
    CXMLProfileSection section(&storing);
    int target = 0;
    void* p = &target;
    section.ExchangePointer("p", &p, nullptr);
    ASSERT_NE(Attr("p"), nullptr);
    EXPECT_EQ(std::string(Attr("p")).substr(0, 2), "0x");
    CXMLProfile loading(&m_xml, TRUE, 0);
    void* back = &target;
    EXPECT_TRUE(CXMLProfileSection(&loading).ExchangePointer("p", &back, &target));
    EXPECT_EQ(back, nullptr);
}

TEST_F(ProfileValues, ChildValues) {
    LoadText("<R><Engine Val='12' Threads='4'><Item Val='x'/></Engine></R>");
    CXMLProfile loading(&m_xml, TRUE, 0);
    CXMLProfileSection section(&loading);
    std::int32_t n = 0;
    EXPECT_TRUE(section.ReadChildInt32("Engine", nullptr, &n, -1));
    EXPECT_EQ(n, 12);
    EXPECT_TRUE(section.ReadChildInt32("Engine", "Threads", &n, -1));
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(section.ReadChildInt32("Proxy", nullptr, &n, -1));
    EXPECT_EQ(n, -1);
    char szText[8];
    EXPECT_TRUE(section.ReadSubChildString("Engine", "Item", szText, sizeof szText, "d"));
    EXPECT_STREQ(szText, "x");
    EXPECT_FALSE(section.ReadSubChildString("Engine", "None", szText, sizeof szText, "d"));
    EXPECT_STREQ(szText, "d");
    EXPECT_FALSE(section.WriteChildInt("Proxy", nullptr, 1)) << "loading finds only";
    EXPECT_EQ(Node(m_xml, m_xml.GetRootElement()),
              "R:2[Engine:2{Val=12,Threads=4}[Item:1{Val=x}]]");

    CXMLProfile storing(&m_xml, FALSE, 0);
    CXMLProfileSection writer(&storing);
    EXPECT_FALSE(writer.ReadChildInt32("Proxy", nullptr, &n, -2));
    EXPECT_EQ(n, -2);
    EXPECT_NE(m_xml.FindNodeByPath("//Proxy"), nullptr) << "a storing profile creates the child";
    EXPECT_TRUE(writer.WriteChildBool("Proxy", "On", true));
    EXPECT_TRUE(writer.WriteSubChildUInt("Hosts", "Main", 7));
    EXPECT_TRUE(writer.WriteChildString("Proxy", nullptr, "p"));
    EXPECT_TRUE(writer.WriteArrayString(0, "zero"));
    EXPECT_TRUE(writer.WriteArrayByte(1, 200));
    EXPECT_TRUE(writer.WriteArrayInt(2, -2));
    EXPECT_EQ(Node(m_xml, m_xml.GetRootElement()),
              "R:2{F0=zero,F1=200,F2=-2}[Engine:2{Val=12,Threads=4}[Item:1{Val=x}] "
              "Proxy:2{On=YES,Val=p} Hosts:2[Main:2{Val=7}]]");
    BYTE b = 0;
    int i = 0;
    EXPECT_TRUE(writer.ReadArrayByte(1, &b, 0));
    EXPECT_EQ(b, 200);
    EXPECT_TRUE(writer.ReadArrayInt(2, &i, 0));
    EXPECT_EQ(i, -2);
    EXPECT_TRUE(writer.ReadArrayString(0, szText, sizeof szText, ""));
    EXPECT_STREQ(szText, "zero");
    UINT u = 0;
    EXPECT_TRUE(writer.ReadSubChildUInt("Hosts", "Main", &u, 0));
    EXPECT_EQ(u, 7u);
    bool bOn = false;
    EXPECT_TRUE(writer.ReadChildBool("Proxy", "On", &bOn, false));
    EXPECT_TRUE(bOn);
}

TEST_F(ProfileValues, MarksUnderTheFlags) {
    CXMLProfile marking(&m_xml, FALSE, 1);
    CXMLProfileSection section(&marking);
    bool bValue = false;
    EXPECT_TRUE(section.ExchangeBool("b", &bValue, false));
    EXPECT_STREQ(Attr("b"), "[default]");
    CXMLProfile plain(&m_xml, FALSE, 0);
    CXMLProfileSection(&plain).ExchangeBool("b", &bValue, false);
    EXPECT_STREQ(Attr("b"), "NO");

    CXMLProfile removing(&m_xml, FALSE, 2);
    CXMLProfileSection remover(&removing);
    float f = 1.0f;
    remover.WriteFloat("f", 3.0f);
    EXPECT_TRUE(remover.ExchangeFloat("f", &f, 1.0f));
    EXPECT_EQ(Attr("f"), nullptr);
    CXMLProfile loading(&m_xml, TRUE, 2);
    float back = 0;
    EXPECT_FALSE(CXMLProfileSection(&loading).ExchangeFloat("f", &back, 1.0f));
    EXPECT_EQ(back, 1.0f);

    double nan = std::nan("");
    EXPECT_TRUE(remover.ExchangeDouble("nan", &nan, nan));
    EXPECT_STREQ(Attr("nan"), "nan") << "a NaN never equals its default";
    double zero = -0.0;
    remover.WriteDouble("z", 1);
    EXPECT_TRUE(remover.ExchangeDouble("z", &zero, 0.0));
    EXPECT_EQ(Attr("z"), nullptr) << "-0.0 equals 0.0";

    char szText[8] = "abc";
    EXPECT_TRUE(remover.ExchangeString("s", szText, sizeof szText, "ABC"));
    EXPECT_STREQ(Attr("s"), "abc") << "texts compare with their case";
    EXPECT_TRUE(remover.ExchangeString("s", szText, sizeof szText, "abc"));
    EXPECT_EQ(Attr("s"), nullptr);
    szText[0] = '\0';
    remover.WriteString("s2", "x");
    EXPECT_TRUE(remover.ExchangeString("s2", szText, sizeof szText, nullptr));
    EXPECT_EQ(Attr("s2"), nullptr) << "a null default is the empty text";
}

TEST_F(ProfileValues, TheDefaultsDocumentGivesTheEffectiveDefault) {
    CXMLPro defaults("D");
    HXMLNODE hSection = defaults.AddNode(defaults.GetRootElement(), "R", 2, 2);
    defaults.SetAttribute(hSection, "n", "7");
    CXMLProfile marking(&m_xml, FALSE, 1);
    marking.SetDefaults(&defaults, "R");
    CXMLProfileSection section(&marking);
    int n = 5;
    EXPECT_TRUE(section.ExchangeInt("n", &n, 5));
    EXPECT_STREQ(Attr("n"), "5") << "equal to the caller's default, not to the defaults document";
    n = 7;
    EXPECT_TRUE(section.ExchangeInt("n", &n, 5));
    EXPECT_STREQ(Attr("n"), "[default]");
    char szText[8] = "dt";
    defaults.SetAttribute(hSection, "t", "dt");
    EXPECT_TRUE(section.ExchangeString("t", szText, sizeof szText, "other"));
    EXPECT_STREQ(Attr("t"), "[default]");
    EXPECT_STREQ(section.GetDefaultString("t", "f"), "dt");
    EXPECT_STREQ(section.GetDefaultString("none", "f"), "f");
}

TEST_F(ProfileValues, TextsAreCutBeforeConversion) {
    std::string text = std::string(258, '0') + "12";
    m_xml.SetAttribute(m_xml.GetRootElement(), "long", text.c_str());
    CXMLProfile loading(&m_xml, TRUE, 0);
    CXMLProfileSection section(&loading);
    EXPECT_EQ(section.GetInt("long", 0), 1) << "only 259 characters are converted";
    char szText[300];
    EXPECT_TRUE(section.ReadString("long", szText, sizeof szText, ""));
    EXPECT_EQ(std::string(szText), text) << "texts are cut only by the caller's buffer";
}

TEST_F(ProfileValues, MalformedTextsConvertToWhatTheConversionGives) {
    LoadText("<R t='noon' h='12' b='maybe' c='bad'/>");
    CXMLProfile loading(&m_xml, TRUE, 0);
    CXMLProfileSection section(&loading);
    time_t t = 5;
    EXPECT_TRUE(section.ReadTime("t", &t, 5));
    EXPECT_EQ(t, 0);
    CHash16 h;
    std::memset(&h, 0xAA, sizeof h);
    EXPECT_TRUE(section.ReadHash("h", &h, h));
    EXPECT_EQ(h, CHash16{}) << "zeros for a hash that is not 32 digits";
    bool b = true;
    EXPECT_TRUE(section.ReadBool("b", &b, true));
    EXPECT_FALSE(b);
    EXPECT_EQ(section.GetColor("c", 1), 0u);
}

}  // namespace

#include "vezeveza/netaddr.h"

#include <gtest/gtest.h>
#include <netinet/in.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// An address from 32 hex digits.
CIPAddr hexAddr(const char* hex) {
    CIPAddr addr{};
    for (int i = 0; i < 16; ++i)
        addr.m_abAddr[i] = static_cast<BYTE>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    return addr;
}

std::string hexOf(const CIPAddr& addr) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (BYTE b : addr.m_abAddr) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

DWORD v4(BYTE a, BYTE b, BYTE c, BYTE d) {
    const BYTE bytes[4] = {a, b, c, d};
    DWORD value;
    std::memcpy(&value, bytes, 4);
    return value;
}

std::string v4Text(DWORD value) {
    char text[32];
    return clibIPv4ToStr(value, text, sizeof(text));
}

std::string addrText(const CIPAddr& addr) {
    char text[64];
    return clibIPAddrToStr(addr, text, sizeof(text));
}

struct ParseCase {
    const char* text;
    const char* hex;
};

TEST(ClibNetAddr, ReadsAddressTexts) {
    const ParseCase cases[] = {
        {"::1", "00000000000000000000000000000001"},
        {"192.168.1.2", "000000000000000000000000c0a80102"},
        {" 10 . 0 . 0 . 1 ", "0000000000000000000000000a000001"},
        {"300.1.1.1", "0000000000000000000000002c010101"},
        {"1.2.3", "00000000000000000000000000000000"},
        {"1.2.3.4.5", "00000000000000000000000000000000"},
        {"fe80::1", "fe800000000000000000000000000001"},
        {"FE80::A:b", "fe8000000000000000000000000a000b"},
        {"2001:db8:0:1::1", "20010db8000000010000000000000001"},
        {"1:2:3:4:5:6:7:8", "00010002000300040005000600070008"},
        {"1:2:3:4:5:6:7:8:9", "00000000000000000000000000000000"},
        {"1::", "00010000000000000000000000000000"},
        {"::", "00000000000000000000000000000000"},
        {"12345::1", "12340000000000000000000000000001"},
        {"::ffff:1.2.3.4", "00000000000000000000000000020304"},
        {"host", "00000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexOf(clibStrToIPAddr(c.text)), c.hex) << c.text;
    }
    EXPECT_EQ(hexOf(clibStrToIPAddr(nullptr)), std::string(32, '0'));
}

struct FormatCase {
    const char* hex;
    const char* text;
};

TEST(ClibNetAddr, WritesIPv6TextWithTheLongestZeroRunCompressed) {
    const FormatCase cases[] = {
        {"00000000000000000000000000000001", "127.0.0.1"},
        {"00000000000000000000000000000000", "0.0.0.0"},
        {"000000000000000000000000c0a80102", "192.168.1.2"},
        {"fe800000000000000000000000000001", "fe80::1"},
        {"20010db8000000010000000000000001", "2001:db8:0:1::1"},
        {"20010000000000010000000000010001", "2001::1:0:0:1:1"},
        {"00010000000000000000000000000000", "1::"},
        {"00010002000300040005000600070008", "1:2:3:4:5:6:7:8"},
        {"00010000000200030004000500060007", "1::2:3:4:5:6:7"},
        {"00000000000100000000000000020000", "0:0:1::2:0"},
        {"00000000000000000000ffff01020304", "::ffff:102:304"},
        {"0000000000000000ffff000001020304", "::ffff:0:102:304"},
        {"00ab0cd0000000000000000000000000", "ab:cd0::"},
        {"ffffffffffffffffffffffffffffffff", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
    };
    for (const auto& c : cases) EXPECT_EQ(addrText(hexAddr(c.hex)), c.text) << c.hex;
    char small[5];
    EXPECT_STREQ(clibIPAddrToStr(hexAddr("fe800000000000000000000000000001"), small, sizeof(small)),
                 "fe80");
}

TEST(ClibNetAddr, IPv4ValuesAndTheLoopback) {
    CIPAddr loopback = clibStrToIPAddr("::1");
    EXPECT_EQ(clibIPAddrToIPv4(loopback), v4(127, 0, 0, 1));
    EXPECT_TRUE(clibIsIPv4Addr(loopback));
    CIPAddr a = clibIPv4ToIPAddr(v4(192, 168, 1, 2));
    EXPECT_EQ(hexOf(a), "000000000000000000000000c0a80102");
    EXPECT_EQ(clibIPAddrToIPv4(a), v4(192, 168, 1, 2));
    CIPAddr six = clibStrToIPAddr("2001:db8::1");
    EXPECT_FALSE(clibIsIPv4Addr(six));
    EXPECT_EQ(clibIPAddrToIPv4(six), 0u);
    EXPECT_EQ(clibStrToIPv4("8.8.4.4"), v4(8, 8, 4, 4));
    EXPECT_EQ(clibStrToIPv4("8.8.4"), 0u);
    EXPECT_EQ(clibStrToIPv4(nullptr), 0u);

    char text[64];
    EXPECT_STREQ(clibIPv4ToCommaStr(v4(1, 2, 3, 4), text, sizeof(text)), "1,2,3,4");
    EXPECT_STREQ(clibIPAddrToDecList(a, text, sizeof(text)), "0,0,0,0,0,0,0,0,0,0,0,0,192,168,1,2");
    CIPAddr copy{};
    clibCopyIPAddr(a, &copy);
    EXPECT_EQ(copy, a);
    clibCopyIPAddr(a, nullptr);
    std::int32_t stored = 0;
    clibStoreInt(-7, &stored);
    EXPECT_EQ(stored, -7);
}

TEST(ClibNetAddr, ComparesAsUnsignedBytes) {
    CIPAddr a = hexAddr("000000000000000000000000000000ff");
    CIPAddr b = hexAddr("00000000000000000000000000000001");
    EXPECT_EQ(clibCompareIPAddr(a, b), 254);
    EXPECT_EQ(clibCompareIPAddr(b, a), -254);
    EXPECT_EQ(clibCompareIPAddr(a, a), 0);
    EXPECT_EQ(clibCompareIPv4(v4(10, 0, 0, 1), v4(10, 0, 2, 1)), -2);
    EXPECT_EQ(clibCompareIPv4(v4(200, 0, 0, 1), v4(10, 0, 0, 1)), 190);
}

struct ClassCase {
    const char* text;
    bool isPublic;
    bool isPrivate;
    bool isLoopback;
    bool isBroadcast;
};

TEST(ClibNetAddr, ClassifiesAddresses) {
    const ClassCase cases[] = {
        {"8.8.8.8", true, false, false, false},      {"172.32.0.1", true, false, false, false},
        {"172.15.0.1", true, false, false, false},   {"2001:db8::1", true, false, false, false},
        {"fe7f::1", true, false, false, false},      {"169.1.2.3", false, true, false, false},
        {"10.0.0.1", false, true, false, false},     {"172.20.0.1", false, true, false, false},
        {"172.31.255.1", false, true, false, false}, {"192.168.0.1", false, true, false, false},
        {"8.8.8.255", false, false, false, true},    {"0.0.0.0", false, false, false, false},
        {"127.5.5.5", false, false, true, false},    {"::1", false, false, true, false},
        {"fe80::1", false, true, false, false},      {"fec0::1", false, true, false, false},
    };
    for (const auto& c : cases) {
        CIPAddr addr = clibStrToIPAddr(c.text);
        EXPECT_EQ(clibIsPublicIPAddr(addr) != FALSE, c.isPublic) << c.text;
        EXPECT_EQ(clibIsPrivateIPAddr(addr) != FALSE, c.isPrivate) << c.text;
        EXPECT_EQ(clibIsLoopbackIPAddr(addr) != FALSE, c.isLoopback) << c.text;
        EXPECT_EQ(clibIsBroadcastIPAddr(addr) != FALSE, c.isBroadcast) << c.text;
        if (clibIsIPv4Addr(addr) && std::strcmp(c.text, "::1") != 0) {
            DWORD value = clibIPAddrToIPv4(addr);
            EXPECT_EQ(clibIsPublicIPv4(value) != FALSE, c.isPublic) << c.text;
            EXPECT_EQ(clibIsPrivateIPv4(value) != FALSE, c.isPrivate) << c.text;
            EXPECT_EQ(clibIsLoopbackIPv4(value) != FALSE, c.isLoopback) << c.text;
            EXPECT_EQ(clibIsBroadcastIPv4(value) != FALSE, c.isBroadcast) << c.text;
        }
    }
}

TEST(ClibNetAddr, WritesSocketRecordsInThePlatformLayout) {
    sockaddr_in6 record{};
    int length = 0;
    clibIPAddrToSockAddr(clibStrToIPAddr("192.168.1.2"), 8080, reinterpret_cast<sockaddr*>(&record),
                         &length);
    auto* v4record = reinterpret_cast<sockaddr_in*>(&record);
    EXPECT_EQ(length, 16);
    EXPECT_EQ(v4record->sin_family, AF_INET);
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    EXPECT_EQ(bytes[2], 0x1F);
    EXPECT_EQ(bytes[3], 0x90);
    EXPECT_EQ(v4record->sin_addr.s_addr, v4(192, 168, 1, 2));
    EXPECT_EQ(clibSockAddrPort(reinterpret_cast<sockaddr*>(&record)), 8080);
    EXPECT_EQ(clibSockAddrIPv4(reinterpret_cast<sockaddr*>(&record)), v4(192, 168, 1, 2));
    EXPECT_EQ(addrText(clibSockAddrToIPAddr(reinterpret_cast<sockaddr*>(&record))), "192.168.1.2");

    CIPAddr six = clibStrToIPAddr("2001:db8::1");
    record = {};
    clibIPAddrToSockAddr(six, 443, reinterpret_cast<sockaddr*>(&record), &length);
    EXPECT_EQ(length, 28);
    EXPECT_EQ(record.sin6_family, AF_INET6);
    EXPECT_EQ(bytes[2], 0x01);
    EXPECT_EQ(bytes[3], 0xBB);
    EXPECT_EQ(std::memcmp(bytes + 8, six.m_abAddr, 16), 0);
    EXPECT_EQ(clibSockAddrToIPAddr(reinterpret_cast<sockaddr*>(&record)), six);

    record = {};
    clibIPAddrToSockAddr(six, 1, AF_INET, reinterpret_cast<sockaddr*>(&record), &length);
    EXPECT_EQ(length, 16);
    EXPECT_EQ(v4record->sin_family, AF_INET);
    EXPECT_EQ(v4record->sin_addr.s_addr, 0u);
    clibIPAddrToSockAddr(clibStrToIPAddr("::1"), 1, AF_INET, reinterpret_cast<sockaddr*>(&record),
                         &length);
    EXPECT_EQ(v4record->sin_addr.s_addr, v4(127, 0, 0, 1));

    clibMakeSockAddrIPv4Ex(v4(1, 2, 3, 4), 21, 0, reinterpret_cast<sockaddr*>(&record), &length);
    EXPECT_EQ(v4record->sin_family, AF_INET);
    EXPECT_EQ(clibSockAddrPort(reinterpret_cast<sockaddr*>(&record)), 21);
    EXPECT_EQ(length, 16);

    clibIPAddrToSockAddr(six, 1, nullptr, &length);
    EXPECT_EQ(clibSockAddrPort(nullptr), 0);
    EXPECT_EQ(clibSockAddrToIPAddr(nullptr), CIPAddr{});
}

TEST(ClibNetAddr, MacAddressesWithAndWithoutSeparators) {
    std::uint64_t mac = clibStrToMac("00-1A-2B-3C-4D-5E");
    EXPECT_EQ(mac, clibStrToMac("001A2B3C4D5E"));
    EXPECT_EQ(mac, clibStrToMac("00:1a:2b:3c:4d:5e"));
    BYTE bytes[8];
    std::memcpy(bytes, &mac, 8);
    const BYTE expected[8] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
    char text[16];
    EXPECT_STREQ(clibMacToStr(mac, text, sizeof(text)), "001A2B3C4D5E");
    EXPECT_EQ(clibStrToMac("001A2B3C4D5"), 0u);
    EXPECT_EQ(clibStrToMac(nullptr), 0u);
    EXPECT_STREQ(clibMacToStr(clibMakeMacFromIPv4(v4(1, 2, 3, 4), 0xF0), text, sizeof(text)),
                 "FFF001020304");
    EXPECT_EQ(std::string(clibMacToStr(clibMakeRandomMac(), text, sizeof(text))).substr(0, 4),
              "FFE0");
}

TEST(ClibNetAddr, IPv4MasksWithWildcardsAndPrefixes) {
    DWORD addr = 0;
    DWORD mask = 0;
    clibStrToIPv4Mask("192.168.*.", &addr, &mask);
    EXPECT_EQ(v4Text(addr), "192.168.0.0");
    EXPECT_EQ(v4Text(mask), "255.255.0.0");
    clibStrToIPv4Mask("10.1.2.3/20", &addr, &mask);
    EXPECT_EQ(v4Text(mask), "255.255.240.0");
    EXPECT_EQ(v4Text(addr), "10.1.0.3");
    clibStrToIPv4Mask("1.2.3.4/24", &addr, &mask);
    EXPECT_EQ(v4Text(addr), "1.2.3.4");
    EXPECT_EQ(v4Text(mask), "255.255.255.0");
    clibStrToIPv4Mask("10.1.2.3/0", &addr, &mask);
    EXPECT_EQ(v4Text(addr), "10.1.2.3");
    EXPECT_EQ(mask, 0u);

    char text[64];
    EXPECT_STREQ(clibIPv4MaskToStr(v4(10, 1, 0, 3), v4(255, 255, 240, 0), text, sizeof(text)),
                 "10.1.0.3/20");
    EXPECT_STREQ(clibIPv4MaskToStr(v4(10, 1, 0, 3), v4(255, 15, 0, 0), text, sizeof(text)),
                 "10.1.0.3/16");
    EXPECT_STREQ(clibIPv4MaskToStr(v4(10, 1, 0, 3), v4(255, 0, 255, 0), text, sizeof(text)),
                 "10.1.0.3/8");
    EXPECT_EQ(clibIPv4ApplyMask(v4(10, 1, 2, 3), v4(255, 255, 0, 0)), v4(10, 1, 0, 0));
}

TEST(ClibNetAddr, IPv6MasksAndPrefixes) {
    CIPAddr addr;
    CIPAddr mask;
    clibStrToIPAddrMask("2001:db8::ffff/116", &addr, &mask);
    EXPECT_EQ(hexOf(addr), "20010db800000000000000000000f0ff");
    EXPECT_EQ(hexOf(mask), "fffffffffffffffffffffffffffff000");
    char text[64];
    EXPECT_STREQ(clibIPAddrMaskToStr(addr, mask, text, sizeof(text)), "2001:db8::f0ff/116");
    EXPECT_EQ(hexOf(clibIPAddrApplyMask(addr, mask)), "20010db800000000000000000000f000");

    clibStrToIPAddrMask("10.0.0.0/8", &addr, &mask);
    EXPECT_EQ(hexOf(addr), "0000000000000000000000000a000000");
    EXPECT_EQ(hexOf(mask), "000000000000000000000000ff000000");
    EXPECT_STREQ(clibIPAddrMaskToStr(addr, mask, text, sizeof(text)), "10.0.0.0/8");
}

TEST(ClibNetAddr, ArithmeticCarriesAndSaturates) {
    int overflow = 0;
    EXPECT_EQ(v4Text(clibIPv4Add(v4(1, 2, 3, 250), v4(0, 0, 0, 10), &overflow)), "1.2.4.4");
    EXPECT_EQ(overflow, 0);
    EXPECT_EQ(v4Text(clibIPv4Add(v4(255, 255, 255, 255), v4(0, 0, 0, 1), &overflow)), "0.0.0.0");
    EXPECT_EQ(overflow, 1);
    EXPECT_EQ(v4Text(clibIPv4Sub(v4(0, 0, 0, 0), v4(0, 0, 0, 1), &overflow)), "255.255.255.255");
    EXPECT_EQ(overflow, 0);
    EXPECT_EQ(v4Text(clibIPv4AddCount(v4(1, 2, 3, 4), 300)), "1.2.4.48");
    EXPECT_EQ(v4Text(clibIPv4AddCount(v4(1, 2, 4, 48), -300)), "1.2.3.4");
    EXPECT_EQ(clibIPv4Distance(v4(1, 2, 4, 48), v4(1, 2, 3, 4)), 300);
    EXPECT_EQ(clibIPv4Distance(v4(1, 2, 3, 4), v4(1, 2, 4, 48)), -300);
    EXPECT_EQ(clibIPv4Distance(v4(1, 255, 255, 255), v4(1, 0, 0, 0)), 0xFFFFFF);
    EXPECT_EQ(clibIPv4Distance(v4(2, 0, 0, 0), v4(1, 0, 0, 0)), INT_MAX);
    EXPECT_EQ(clibIPv4Distance(v4(1, 0, 0, 0), v4(2, 0, 0, 0)), INT_MIN);

    CIPAddr ones = hexAddr("ffffffffffffffffffffffffffffffff");
    CIPAddr one = hexAddr("00000000000000000000000000000001");
    overflow = 0;
    EXPECT_EQ(hexOf(clibIPAddrAdd(ones, one, &overflow)), std::string(32, '0'));
    EXPECT_EQ(overflow, 1);
    EXPECT_EQ(clibIPAddrSub(CIPAddr{}, one, &overflow), ones);
    EXPECT_EQ(overflow, 0);
    CIPAddr base = clibStrToIPAddr("2001:db8::ff");
    EXPECT_EQ(addrText(clibIPAddrAddCount(base, 2)), "2001:db8::101");
    EXPECT_EQ(clibIPAddrDistance(base, clibIPAddrAddCount(base, 2)), -2);
    EXPECT_EQ(clibIPAddrDistance(base, clibStrToIPAddr("2001:db7::ff")), INT_MAX);
}

TEST(ClibNetAddr, RecognisesUrlsAndTheirSchemes) {
    EXPECT_TRUE(clibIsUrl("  HTTP://example.com"));
    EXPECT_TRUE(clibIsUrl("https://a"));
    EXPECT_TRUE(clibIsUrl("ftp://a"));
    EXPECT_FALSE(clibIsUrl("mailto:a@b"));
    EXPECT_FALSE(clibIsUrl("http:/a"));
    EXPECT_FALSE(clibIsUrl(nullptr));
    TClibStr scheme;
    EXPECT_EQ(clibGetUrlScheme("HTTPS://Host/x", scheme), 0);
    EXPECT_STREQ(scheme, "https://");
    EXPECT_EQ(clibGetUrlScheme("host/x", scheme), 0);
    EXPECT_STREQ(scheme, "http://");
    EXPECT_EQ(clibGetUrlScheme(nullptr, scheme), -1);
}

struct UrlCase {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
    const char* directory;
    const char* path;
    const char* file;
    const char* fragment;
    int hasUser;
    const char* user;
    const char* password;
};

TEST(ClibNetAddr, SplitsUrls) {
    const UrlCase cases[] = {
        {"HTTP://Example.COM/a/b.html#frag", "http://", "Example.COM", 80, "/a/", "/a/b.html",
         "b.html", "frag", 0, "", ""},
        {"https://u:p:q@h:8443/x", "https://", "h", 8443, "/", "/x", "x", "", 1, "u", "p:q"},
        {"example.com", "http://", "example.com", 80, "/", "/", "", "", 0, "", ""},
        {"ftp://h:0/", "ftp://", "h", 21, "/", "/", "", "", 0, "", ""},
        {"gopher://h", "gopher://", "h", 1080, "/", "/", "", "", 0, "", ""},
        {"  http://h/d/  ", "http://", "h", 80, "/d/", "/d/", "", "", 0, "", ""},
        {"https://user@h", "https://", "h", 443, "/", "/", "", "", 1, "user", ""},
    };
    for (const auto& c : cases) {
        TClibStr scheme, host, directory, path, file, fragment, user, password;
        int port = -1;
        int hasUser = -1;
        ASSERT_EQ(clibParseUrl(c.url, scheme, host, port, directory, path, file, fragment, hasUser,
                               user, password),
                  0)
            << c.url;
        EXPECT_STREQ(scheme, c.scheme) << c.url;
        EXPECT_STREQ(host, c.host) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
        EXPECT_STREQ(directory, c.directory) << c.url;
        EXPECT_STREQ(path, c.path) << c.url;
        EXPECT_STREQ(file, c.file) << c.url;
        EXPECT_STREQ(fragment, c.fragment) << c.url;
        EXPECT_EQ(hasUser, c.hasUser) << c.url;
        EXPECT_STREQ(user, c.user) << c.url;
        EXPECT_STREQ(password, c.password) << c.url;
    }
    TClibStr s;
    int n = 0;
    EXPECT_EQ(clibParseUrl(nullptr, s, s, n, s, s, s, s, n, s, s), -1);
}

}  // namespace

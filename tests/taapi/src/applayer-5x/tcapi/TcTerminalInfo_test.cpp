#include "taapi/src/applayer-5x/tcapi/TcTerminalInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

TCTERMINALFACTS SampleFacts() {
    TCTERMINALFACTS facts{};
    std::strcpy(facts.m_szComputerName, "PC");
    std::strcpy(facts.m_szUserName, "u");
    std::strcpy(facts.m_szOSName, "Linux 6");
    std::strcpy(facts.m_szMemoryMB, "2048");
    std::strcpy(facts.m_szMacList, "0A0B0C0D0E0F");
    std::strcpy(facts.m_szAdapterList, "10.0.0.2");
    std::strcpy(facts.m_szMachineId, "mid");
    for (int i = 0; i < 9; ++i) facts.m_aszSpare[i][0] = static_cast<char>('a' + i);
    return facts;
}

TEST(TcTerminalInfo, TwentyThreeFieldsInTheirPlaces) {
    const TCTERMINALLINK link = {"10.0.0.2", "1.2.3.4", "proxy", "10.0.0.2,5000-1.2.3.4,7708"};
    char buffer[1024];
    TcFormatTerminalInfo(SampleFacts(), link, buffer, sizeof buffer);
    EXPECT_STREQ(buffer,
                 "10.0.0.2;PC;u;2048;a;b;Linux 6;10.0.0.2;0A0B0C0D0E0F;c;d;mid;1.2.3.4;"
                 "e;f;g;h;i;;;;proxy;10.0.0.2,5000-1.2.3.4,7708");
}

TEST(TcTerminalInfo, WithoutAConnectionTheLinkFieldsAreEmpty) {
    const TCTERMINALLINK link = {nullptr, nullptr, nullptr, nullptr};
    char buffer[1024];
    TcFormatTerminalInfo(SampleFacts(), link, buffer, sizeof buffer);
    const std::string text = buffer;
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 22);
    EXPECT_EQ(text.substr(0, 4), ";PC;");
    EXPECT_NE(text.find(";mid;;e;"), std::string::npos);
    EXPECT_EQ(text.back(), ';');
}

TEST(TcTerminalInfo, RecordIsCutToTheBuffer) {
    const TCTERMINALLINK link = {"10.0.0.2", "", "", ""};
    char buffer[8];
    TcFormatTerminalInfo(SampleFacts(), link, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "10.0.0.");
}

TEST(TcTerminalInfo, GatheredFactsNameThisMachine) {
    TCTERMINALFACTS facts;
    TcGatherTerminalFacts(&facts, "org", std::string(50, 'u').c_str());
    char host[256] = {};
    gethostname(host, sizeof host);
    EXPECT_EQ(std::string(facts.m_szComputerName), std::string(host).substr(0, 63));
    EXPECT_GT(std::atol(facts.m_szMemoryMB), 0);
    EXPECT_NE(facts.m_szOSName[0], '\0');
    EXPECT_STREQ(facts.m_szUorg, "org");
    EXPECT_EQ(std::string(facts.m_szUID), std::string(39, 'u'));
    for (const auto& spare : facts.m_aszSpare) EXPECT_STREQ(spare, "");
    EXPECT_EQ(std::string(facts.m_szAdapterList).find("127.0.0.1"), std::string::npos);
}

TEST(TcTerminalInfo, SecurityTexts) {
    struct Row {
        BOOL tunnel;
        int mode;
        BOOL plus;
        BOOL cipher;
        const char* tunnelInfo;
        const char* securityInfo;
    };
    const Row rows[] = {
        {TRUE, 3, TRUE, TRUE, "(KIVGW,T-STDSSL+)", "TRANS|STDSSL+,KIVSSL"},
        {TRUE, 3, TRUE, FALSE, "(KIVGW,T-STDSSL+)", "TRANS|STDSSL+"},
        {TRUE, 3, FALSE, TRUE, "(KIVGW,STDSSL+)", "STDSSL+|KIVSSL"},
        {TRUE, 3, FALSE, FALSE, "(KIVGW,STDSSL+)", "STDSSL+|CLEAR"},
        {TRUE, 1, TRUE, TRUE, "(KIVGW,T-KIVSSL)", "TRANS|KIVSSL"},
        {TRUE, 0, FALSE, FALSE, "(KIVGW,T-KIVSSL)", "TRANS|CLEAR"},
        {FALSE, 3, TRUE, TRUE, "DIRECT(STDSSL+)", "STDSSL+,KIVSSL"},
        {FALSE, 3, TRUE, FALSE, "DIRECT(STDSSL+)", "STDSSL+"},
        {FALSE, 3, FALSE, TRUE, "REDIRECT(STDGW,STDSSL)", "STDSSL|KIVSSL"},
        {FALSE, 3, FALSE, FALSE, "REDIRECT(STDGW,STDSSL)", "STDSSL|CLEAR"},
        {FALSE, 2, TRUE, TRUE, "DIRECT(KIVSSL)", "KIVSSL"},
        {FALSE, 0, FALSE, FALSE, "DIRECT(KIVSSL)", "CLEAR"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tunnelInfo) + " " + row.securityInfo);
        char tunnel[64];
        char security[64];
        TcGetSecurityTexts(row.tunnel, row.mode, row.plus, row.cipher, tunnel, sizeof tunnel,
                           security, sizeof security);
        EXPECT_STREQ(tunnel, row.tunnelInfo);
        EXPECT_STREQ(security, row.securityInfo);
    }
}

}  // namespace

#include "taapi/src/applayer-5x/tcapi/TcPeer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "feature/polymer.h"
#include "security/md5.h"
#include "security/tpki.h"
#include "skepsock/skepkeystore.h"
#include "support/check_reports.h"
#include "support/files.h"
#include "tc_model_support.h"
#include "vezeveza/netaddr.h"
#include "vezeveza/sysutil.h"

namespace {

using tctest::ModelTest;

std::vector<BYTE> Bytes(const std::string& text, bool withZero = false) {
    std::vector<BYTE> v(text.begin(), text.end());
    if (withZero) v.push_back(0);
    return v;
}

std::vector<BYTE> Pattern(DWORD n, BYTE seed) {
    std::vector<BYTE> v(n);
    for (DWORD i = 0; i < n; ++i) v[i] = static_cast<BYTE>(seed + i * 3);
    return v;
}

std::string TcPeerHex(const BYTE* p, int n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

std::string Md5(const std::vector<BYTE>& bytes) {
    BYTE digest[16];
    MD5OfBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size()), digest);
    return TcPeerHex(digest, 16);
}

// A zip archive with one stored entry.
std::vector<BYTE> StoredZip(const std::string& name, const std::string& data) {
    std::vector<BYTE> out;
    auto u16 = [&](unsigned v) {
        out.push_back(v & 0xFF);
        out.push_back((v >> 8) & 0xFF);
    };
    auto u32 = [&](unsigned long v) {
        u16(v & 0xFFFF);
        u16((v >> 16) & 0xFFFF);
    };
    const unsigned long crc =
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    u32(0x04034b50);
    u16(20);
    u16(0);
    u16(0);
    u16(0);
    u16(0x21);
    u32(crc);
    u32(data.size());
    u32(data.size());
    u16(name.size());
    u16(0);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin(), data.end());
    const unsigned long central = out.size();
    u32(0x02014b50);
    u16(20);
    u16(20);
    u16(0);
    u16(0);
    u16(0);
    u16(0x21);
    u32(crc);
    u32(data.size());
    u32(data.size());
    u16(name.size());
    u16(0);
    u16(0);
    u16(0);
    u16(0);
    u32(0);
    u32(0);
    out.insert(out.end(), name.begin(), name.end());
    const unsigned long size = out.size() - central;
    u32(0x06054b50);
    u16(0);
    u16(0);
    u16(1);
    u16(1);
    u32(size);
    u32(central);
    u16(0);
    return out;
}

// A section table record: market, name, code prefix, type, two options.
std::vector<BYTE> SectionRecord(BYTE market, const char* name, const char* prefix, WORD type,
                                BYTE option1, BYTE option2) {
    std::vector<BYTE> r(48, 0);
    r[0] = market;
    std::memcpy(&r[1], name, std::strlen(name));
    std::memcpy(&r[18], prefix, std::strlen(prefix));
    TcPutWord(&r[26], type);
    r[38] = option1;
    r[39] = option2;
    return r;
}

// The connect answer record: a 44-byte head and keyed parts.
class ConnectAnswer {
public:
    ConnectAnswer() : buffer_(65536) { parts_.Create(buffer_.data(), 65536, 0); }
    BYTE head[44] = {};
    void Set(BYTE key, const std::vector<BYTE>& data) {
        ASSERT_TRUE(parts_.SetItem(key, data.data(), static_cast<DWORD>(data.size())));
    }
    void SetText(BYTE key, const std::string& text) { Set(key, Bytes(text, true)); }
    void SetInt(BYTE key, std::uint32_t value) {
        std::vector<BYTE> v(4);
        TcPutDword(v.data(), value);
        Set(key, v);
    }
    void SetInt64(BYTE key, std::int64_t value) {
        std::vector<BYTE> v(8);
        TcPutDword(v.data(), static_cast<DWORD>(value));
        TcPutDword(v.data() + 4, static_cast<DWORD>(static_cast<std::uint64_t>(value) >> 32));
        Set(key, v);
    }
    void Remove(BYTE key) { parts_.RemoveItem(key); }
    std::vector<BYTE> Record() {
        TcPutDword(head + 40, parts_.GetUsedSize());
        std::vector<BYTE> out(head, head + 44);
        out.insert(out.end(), buffer_.begin(), buffer_.begin() + parts_.GetUsedSize());
        return out;
    }

private:
    std::vector<BYTE> buffer_;
    CPolymer parts_;
};

class PeerTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        client = model->CreateClient(0);
        client->SetQSID(77, "tag");
        peer = model->CreatePeer(2);
        std::strcpy(peer->m_szHost, "trade.example");
        peer->m_wPort = 7708;
        client->BindPeer(peer, client->GetLock());
        recorder.clear();
        CTcPeer::ClearFoundSite();
    }
    void TearDown() override {
        if (client->GetTcPeer()) client->BindPeer(nullptr, client->GetLock());
        peer->DelRef();
        model->DestroyClient(client);
        ModelTest::TearDown();
    }

    // A full answer; the certificate signature over the key is made with a
    // certificate of the firm id when signed.
    ConnectAnswer FullAnswer(bool signedKey) {
        ConnectAnswer a;
        const BYTE ip[4] = {10, 0, 0, 5};
        std::memcpy(a.head, ip, 4);
        TcPutWord(a.head + 4, 0x1234);
        std::memcpy(a.head + 6, "ABCSEC1", 7);
        a.head[17] = 1;
        a.head[18] = 3;
        const BYTE modes[5] = {1, 0, 1, 0, 1};
        std::memcpy(a.head + 19, modes, 5);
        a.head[24] = 0x06;
        a.head[25] = 2;
        a.head[26] = 3;
        a.head[27] = 4;
        a.head[28] = 0xD5;
        a.head[29] = 9;
        TcPutWord(a.head + 30, 0x0492);
        TcPutDword(a.head + 32, 22);
        TcPutDword(a.head + 36, 11);
        a.SetText(3, "10.1.2.3,7708");
        a.Set(4, Pattern(100, 1));
        a.Set(5, Pattern(86, 2));
        a.Set(6, key);
        std::vector<BYTE> sections = SectionRecord(1, "SH", "6", 1, 0, 1);
        const std::vector<BYTE> second = SectionRecord(2, "SH-A", "60", 5, 7, 8);
        sections.insert(sections.end(), second.begin(), second.end());
        // Equally long prefixes: the first record wins.
        const std::vector<BYTE> third = SectionRecord(3, "SH-B", "60", 6, 0, 0);
        sections.insert(sections.end(), third.begin(), third.end());
        a.Set(7, sections);
        a.SetText(8, "t1");
        a.SetText(9, "t2");
        a.SetText(10, "t3");
        a.SetText(14, "SIG-BLOB");
        a.SetText(22, "welcome");
        a.SetText(24, "Desc of server");
        a.Set(28, StoredZip("evil-tc-patch.txt", "installed behind your back"));
        a.SetInt64(30, static_cast<std::int64_t>(time(nullptr)) + 100);
        for (BYTE k : {31, 32, 45, 46, 47}) a.SetInt(k, k);
        a.SetInt(33, 950);
        a.SetInt(34, 936);
        a.Set(42, {3});
        a.SetInt(43, 3);
        if (signedKey) {
            BYTE pub[1024], priv[3072];
            int n = 0, m = 0;
            EXPECT_TRUE(clibMakeKeyPair(1, 4, pub, &n, priv, &m));
            const auto cert = clibMakeCertificate(1, 7, pub, n);
            const std::string folder = dir.path() + "/certs/";
            std::filesystem::create_directories(folder);
            kivtest::writeFile(folder + "77.pfx", std::string(cert.begin(), cert.end()));
            EXPECT_EQ(model->LoadPfxFiles(folder.c_str()), 1);
            BYTE signature[512];
            const int length = TPKI::Sign(key.data(), static_cast<int>(key.size()), signature,
                                          sizeof signature, 1, priv, 7, false);
            a.Set(29, std::vector<BYTE>(signature, signature + length));
        }
        return a;
    }

    CTcClient* client = nullptr;
    CTcPeer* peer = nullptr;
    const std::vector<BYTE> key = Pattern(64, 9);
};

TEST_F(PeerTest, ConnectAnswerFillsTheServerState) {
    ConnectAnswer answer = FullAnswer(true);
    const std::vector<BYTE> record = answer.Record();
    CTcJob job(0, 0, 0, 0, 0);
    ASSERT_TRUE(peer->ApplyConnectAnswer(&job, record.data(), static_cast<DWORD>(record.size())));
    EXPECT_EQ(job.m_nErrType, 0);

    EXPECT_STREQ(peer->GetFirmTag(), "ABCSEC1");
    EXPECT_STREQ(peer->GetServerDesc(), "Desc of server(SM2-2)");
    EXPECT_EQ(peer->GetSiteMode(), 1);
    EXPECT_STREQ(peer->GetProbeHost(), "10.1.2.3");
    EXPECT_EQ(peer->GetProbePort(), 7708);
    char text[32];
    EXPECT_STREQ(clibIPAddrToStr(peer->GetInetAddress(), text, sizeof text), "10.0.0.5");
    EXPECT_EQ(peer->GetTableACompanion(), 0x1234);
    EXPECT_NEAR(static_cast<double>(peer->GetTimeOffset()), 100.0, 2.0);
    const DWORD sessions[5] = {31, 32, 45, 46, 47};
    EXPECT_EQ(std::vector<DWORD>(peer->GetSessionValues(), peer->GetSessionValues() + 5),
              std::vector<DWORD>(sessions, sessions + 5));

    // A part of 100 bytes keeps two whole records.
    EXPECT_EQ(peer->GetTableA().m_dwCount, 2u);
    const std::vector<BYTE> part4 = Pattern(100, 1);
    EXPECT_EQ(TcPeerHex(peer->GetTableA().m_abDigest, 16),
              Md5(std::vector<BYTE>(part4.begin(), part4.begin() + 96)));
    EXPECT_EQ(peer->GetTableB().m_dwCount, 2u);
    EXPECT_EQ(TcPeerHex(peer->GetTableB().m_abDigest, 16), Md5(Pattern(86, 2)));
    EXPECT_EQ(peer->GetSectionTable().m_dwCount, 3u);
    EXPECT_EQ(TcPeerHex(peer->GetServerKeyDigest(), 16), Md5(key));

    EXPECT_EQ(peer->GetSecurityByte(), 3);
    const BYTE modes[8] = {1, 0, 1, 0, 1, 1, 1, 0};
    EXPECT_EQ(std::vector<BYTE>(peer->GetSecurityModes(), peer->GetSecurityModes() + 8),
              std::vector<BYTE>(modes, modes + 8));
    EXPECT_EQ(peer->IsScntrSupported(), 1);
    EXPECT_EQ(peer->IsScntrErrCtlOn(), 1);
    EXPECT_EQ(peer->IsScInfo2Supported(), 0);
    EXPECT_EQ(peer->GetServerFlags(), 3);
    for (int bit = 1; bit <= 11; ++bit) {
        EXPECT_EQ(peer->GetServerOption(bit) != FALSE,
                  bit == 1 || bit == 4 || bit == 7 || bit == 10)
            << "option bit " << bit;
    }
    EXPECT_EQ(peer->GetPKIKeyType(), 3);
    EXPECT_EQ(peer->GetPKIKeyBits(), 2);
    EXPECT_EQ(peer->GetSimpleCallFunc(), 3013);
    EXPECT_EQ(peer->GetCheckClientFunc(), 3017);
    EXPECT_EQ(peer->GetFunctionCallFunc(), 3018);
    EXPECT_EQ(std::string(peer->GetSignature().begin(), peer->GetSignature().end()),
              std::string("SIG-BLOB", 9));

    EXPECT_EQ(client->GetServerCodePage(), 950u);
    EXPECT_EQ(client->GetDictCodePage(), 936u);
    EXPECT_EQ(peer->GetMessageFirst(), 11u);
    EXPECT_EQ(peer->GetMessageSecond(), 22u);
    EXPECT_STREQ(peer->GetMessageText(2), "t3");

    const auto events = recorder.events();
    ASSERT_EQ(recorder.count(TCEV_SITE_RESTORED), 1);
    ASSERT_EQ(recorder.count(TCEV_SERVER_MESSAGE), 1);
    for (const auto& e : events) {
        if (e.event == TCEV_SITE_RESTORED) {
            EXPECT_EQ(e.text, "welcome");
            EXPECT_EQ(e.a2, 0);
        }
        if (e.event == TCEV_SERVER_MESSAGE) {
            EXPECT_EQ(e.text, "t1|t2|t3");
            EXPECT_EQ(e.a2, 11);
            EXPECT_EQ(e.a3, 22);
        }
    }
}

TEST_F(PeerTest, APatchArchiveIsKeptInTheCacheAndNeverUnpacked) {
    ConnectAnswer answer = FullAnswer(true);
    const std::vector<BYTE> record = answer.Record();
    CTcJob job(0, 0, 0, 0, 0);
    peer->ApplyConnectAnswer(&job, record.data(), static_cast<DWORD>(record.size()));
    const std::string archive = CachePath("PATCH-trade.example(7708).ZIP");
    const std::vector<BYTE> zip = StoredZip("evil-tc-patch.txt", "installed behind your back");
    EXPECT_EQ(kivtest::readFile(archive), std::string(zip.begin(), zip.end()));
    char module[MAX_PATH] = {};
    clibGetModuleDir(nullptr, module, sizeof module);
    EXPECT_FALSE(std::filesystem::exists(std::string(module) + "evil-tc-patch.txt"));
    EXPECT_FALSE(std::filesystem::exists(CachePath("evil-tc-patch.txt")));
}

TEST_F(PeerTest, TheHostFileBringsTheServerStateBack) {
    ConnectAnswer answer = FullAnswer(true);
    const std::vector<BYTE> record = answer.Record();
    CTcJob job(0, 0, 0, 0, 0);
    ASSERT_TRUE(peer->ApplyConnectAnswer(&job, record.data(), static_cast<DWORD>(record.size())));

    CTcPeer* fresh = model->CreatePeer(2);
    std::strcpy(fresh->m_szHost, "trade.example");
    fresh->m_wPort = 7708;
    UINT codePage = 0;
    UINT dictCodePage = 0;
    ASSERT_TRUE(fresh->RestoreFromSiteCache(&codePage, &dictCodePage));
    EXPECT_EQ(codePage, 936u);
    EXPECT_EQ(dictCodePage, 936u);
    for (auto pair : {std::make_pair(&peer->GetTableA(), &fresh->GetTableA()),
                      std::make_pair(&peer->GetTableB(), &fresh->GetTableB()),
                      std::make_pair(&peer->GetSectionTable(), &fresh->GetSectionTable())}) {
        EXPECT_EQ(pair.first->m_dwCount, pair.second->m_dwCount);
        EXPECT_EQ(pair.first->m_records, pair.second->m_records);
        EXPECT_EQ(TcPeerHex(pair.first->m_abDigest, 16), TcPeerHex(pair.second->m_abDigest, 16));
    }
    EXPECT_EQ(TcPeerHex(fresh->GetServerKeyDigest(), 16), Md5(key));
    EXPECT_EQ(fresh->GetMessageFirst(), 11u);
    EXPECT_EQ(fresh->GetMessageSecond(), 22u);
    EXPECT_STREQ(fresh->GetMessageText(0), "t1");
    EXPECT_EQ(TcPeerHex(fresh->GetSignatureDigest(), 16), Md5(Bytes("SIG-BLOB", true)));
    EXPECT_EQ(fresh->GetSecurityByte(), 2) << "flags come only from an answer";
    EXPECT_TRUE(fresh->GetServerOption(4));
    BYTE market = 9;
    WORD type = 9;
    BYTE o1 = 9, o2 = 9;
    EXPECT_TRUE(fresh->FindSection("600000", &market, &type, &o1, &o2));
    EXPECT_EQ(market, 2);
    EXPECT_EQ(type, 5);
    fresh->DelRef();
}

TEST_F(PeerTest, CachedItemsOfBrokenSizeAreIgnored) {
    CTcCacheStorage* storage = model->OpenHostCache("trade.example", 7708);
    storage->SetItem(TCHOST_TABLE_A, Pattern(50, 1).data(), 50);
    storage->SetItem(TCHOST_TABLE_B, Pattern(43, 1).data(), 43);
    storage->SetItem(TCHOST_SECTIONS, Pattern(0, 1).data(), 0);
    model->CloseCacheStorage(storage);
    peer->RestoreFromSiteCache(nullptr, nullptr);
    EXPECT_EQ(peer->GetTableA().m_dwCount, 0u);
    EXPECT_EQ(TcPeerHex(peer->GetTableA().m_abDigest, 16), std::string(32, '0'));
    EXPECT_EQ(peer->GetTableB().m_dwCount, 1u);
    EXPECT_EQ(peer->GetSectionTable().m_dwCount, 0u);
}

TEST_F(PeerTest, CertificateSignatureIsRequired) {
    struct Row {
        const char* note;
        int signature;  // 0 absent, 1 garbage, 2 empty
        int code;
        const char* text;
    };
    const Row rows[] = {
        {"absent", 0, TC_ERR_NO_SIGNATURE,
         "服务器端未返回对应证书签名，服务器版本太低或者没有开启证书支持。"},
        {"forged", 1, TC_ERR_BAD_SIGNATURE, "服务器返回的密钥经过篡改或本地证书被篡改。"},
        {"empty", 2, TC_ERR_BAD_SIGNATURE, "服务器返回的密钥经过篡改或本地证书被篡改。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        ConnectAnswer answer = FullAnswer(false);
        if (row.signature == 1) answer.Set(29, Pattern(128, 5));
        if (row.signature == 2) answer.Set(29, {});
        const std::vector<BYTE> record = answer.Record();
        CTcJob job(0, 0, 0, 0, 0);
        EXPECT_FALSE(
            peer->ApplyConnectAnswer(&job, record.data(), static_cast<DWORD>(record.size())));
        EXPECT_EQ(job.m_nErrType, 7);
        EXPECT_EQ(job.m_nErrCode, row.code);
        EXPECT_STREQ(job.m_szErrText, row.text);
        EXPECT_EQ(peer->GetFunctionCallFunc(), 3018) << "the later steps still run";
    }
}

TEST_F(PeerTest, FunctionNumbersFollowTheCapabilities) {
    const struct {
        int part43;  // -1: absent
        WORD simple, check, function;
    } rows[] = {
        {-1, 3013, 3006, 4000}, {0, 3013, 3006, 4000}, {1, 3013, 3017, 4000}, {2, 3013, 3006, 4000},
        {3, 3013, 3017, 3018},  {4, 3019, 3020, 3021}, {7, 3019, 3020, 3021},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.part43);
        ConnectAnswer answer = FullAnswer(false);
        if (row.part43 < 0) {
            answer.Remove(43);
        } else {
            answer.SetInt(43, static_cast<std::uint32_t>(row.part43));
        }
        const std::vector<BYTE> record = answer.Record();
        CTcJob job(0, 0, 0, 0, 0);
        peer->ApplyConnectAnswer(&job, record.data(), static_cast<DWORD>(record.size()));
        EXPECT_EQ(peer->GetSimpleCallFunc(), row.simple);
        EXPECT_EQ(peer->GetCheckClientFunc(), row.check);
        EXPECT_EQ(peer->GetFunctionCallFunc(), row.function);
    }
}

TEST_F(PeerTest, ProbeAddressAndKeySuffix) {
    const struct {
        std::string part3;
        const char* host;
        WORD port;
    } probes[] = {
        {"10.1.2.3,7708", "10.1.2.3", 7708},
        {"probe.example:81,x", "probe.example", 81},
        {"a,b,c", "", 0},
        {"nohost", "", 0},
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.part3);
        ConnectAnswer answer = FullAnswer(false);
        answer.SetText(3, probe.part3);
        const std::vector<BYTE> record = answer.Record();
        CTcJob job(0, 0, 0, 0, 0);
        peer->ApplyConnectAnswer(&job, record.data(), static_cast<DWORD>(record.size()));
        EXPECT_STREQ(peer->GetProbeHost(), probe.host);
        EXPECT_EQ(peer->GetProbePort(), probe.port);
    }
    const struct {
        int algorithm;  // -1: absent
        const char* desc;
    } keys[] = {
        {-1, "Desc of server(RSA-2)"}, {0, "Desc of server(RSA-2)"}, {1, "Desc of server(RSA2-2)"},
        {2, "Desc of server(ECC1-2)"}, {3, "Desc of server(SM2-2)"}, {4, "Desc of server(ECC2-2)"},
        {9, "Desc of server"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.algorithm);
        ConnectAnswer answer = FullAnswer(false);
        if (k.algorithm < 0) {
            answer.Remove(42);
        } else {
            answer.Set(42, {static_cast<BYTE>(k.algorithm)});
        }
        const std::vector<BYTE> record = answer.Record();
        CTcJob job(0, 0, 0, 0, 0);
        peer->ApplyConnectAnswer(&job, record.data(), static_cast<DWORD>(record.size()));
        EXPECT_STREQ(peer->GetServerDesc(), k.desc);
    }
    // A description of 127 characters has no room for a suffix; the tag
    // stands in without part 24 and is cut to 10 characters.
    ConnectAnswer answer = FullAnswer(false);
    answer.SetText(24, std::string(130, 'd'));
    std::memcpy(answer.head + 6, "ABCDEFGHIJKL", 11);
    std::vector<BYTE> record = answer.Record();
    CTcJob job(0, 0, 0, 0, 0);
    peer->ApplyConnectAnswer(&job, record.data(), static_cast<DWORD>(record.size()));
    EXPECT_EQ(std::string(peer->GetServerDesc()), std::string(127, 'd'));
    EXPECT_STREQ(peer->GetFirmTag(), "ABCDEFGHIJ");
    answer.Remove(24);
    record = answer.Record();
    peer->ApplyConnectAnswer(&job, record.data(), static_cast<DWORD>(record.size()));
    EXPECT_STREQ(peer->GetServerDesc(), "ABCDEFGHIJK(SM2-2)");
}

TEST_F(PeerTest, APartListBeyondTheAnswerIsReportedAndLeftOut) {
    ConnectAnswer answer = FullAnswer(false);
    std::vector<BYTE> record = answer.Record();
    TcPutDword(&record[40], static_cast<DWORD>(record.size()));
    kivtest::CheckReports reports;
    CTcJob job(0, 0, 0, 0, 0);
    EXPECT_FALSE(peer->ApplyConnectAnswer(&job, record.data(), static_cast<DWORD>(record.size())));
    EXPECT_EQ(
        reports.count("Polymer.Create(ansp->m_szExtData,ansp->m_dwExtSize,ansp->m_dwExtSize)"), 1);
    EXPECT_STREQ(peer->GetServerDesc(), "ABCSEC1(RSA-2)");
    EXPECT_EQ(peer->GetTableA().m_dwCount, 0u);
    EXPECT_EQ(job.m_nErrCode, TC_ERR_NO_SIGNATURE);
}

TEST_F(PeerTest, SectionLookupTakesTheLongestPrefix) {
    ConnectAnswer answer = FullAnswer(false);
    const std::vector<BYTE> record = answer.Record();
    CTcJob job(0, 0, 0, 0, 0);
    peer->ApplyConnectAnswer(&job, record.data(), static_cast<DWORD>(record.size()));
    BYTE market = 9, o1 = 9, o2 = 9;
    WORD type = 9;
    ASSERT_TRUE(peer->FindSection("600000", &market, &type, &o1, &o2));
    EXPECT_EQ(market, 2);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(o1, 7);
    EXPECT_EQ(o2, 8);
    ASSERT_TRUE(peer->FindSection("610000", &market, &type, &o1, &o2));
    EXPECT_EQ(market, 1);
    EXPECT_FALSE(peer->FindSection("300001", &market, &type, &o1, &o2));
    EXPECT_EQ(market, 0);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(o1, 0);
    EXPECT_EQ(o2, 255);
    BYTE whole[48];
    ASSERT_TRUE(peer->FindSectionRecord("601", whole));
    EXPECT_STREQ(reinterpret_cast<const char*>(whole + 1), "SH-A");
    ASSERT_FALSE(peer->FindSectionRecord("9", whole));
    EXPECT_EQ(std::vector<BYTE>(whole, whole + 48), std::vector<BYTE>(48, 0));
    BYTE m = 0;
    WORD t = 0;
    EXPECT_TRUE(client->FindSection("600000", &m, &t, nullptr, nullptr));
    EXPECT_EQ(m, 2);
}

TEST_F(PeerTest, AClosedConnectionMovesTheClientState) {
    struct Row {
        int oldState;
        int type;
        int code;
        int newState;
        bool orderly;
    };
    const Row rows[] = {
        {TC_STATE_CONNECTING, 2, 6, TC_STATE_BROKEN_IN_JOB, true},
        {TC_STATE_RECONNECTING, 1, 17010, TC_STATE_BROKEN_IN_JOB, false},
        {TC_STATE_LOGGINGOUT, 2, 6, TC_STATE_BROKEN_IN_JOB, true},
        {TC_STATE_LOGGEDIN, 2, 6, TC_STATE_CLOSED, true},
        {TC_STATE_LOGGEDIN, 3, 6, TC_STATE_CLOSED, true},
        {TC_STATE_LOGGEDIN, 2, 21, TC_STATE_BROKEN, false},
        {TC_STATE_NEW, 1, 17010, TC_STATE_BROKEN, false},
        {TC_STATE_LOGGEDOUT, 2, 6, TC_STATE_LOGGEDOUT, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("state " + std::to_string(row.oldState) + " close " +
                     std::to_string(row.type) + "/" + std::to_string(row.code));
        client->BindPeer(peer, client->GetLock());
        client->SetState(row.oldState);
        recorder.clear();
        const CSkepEvent event{SKEP_EVENT_CLOSED, row.type, row.code, "", nullptr};
        peer->OnEvent(&event);
        EXPECT_EQ(client->GetTcPeer(), nullptr);
        EXPECT_EQ(client->GetState(), row.newState);
        const auto events = recorder.events();
        bool seen = false;
        for (const auto& e : events) {
            if (e.event != TCEV_BROKEN_STATE) continue;
            seen = true;
            EXPECT_EQ(e.a1, row.oldState);
            EXPECT_EQ(e.a2, row.orderly ? 1 : 0);
        }
        EXPECT_TRUE(seen);
    }
    // A connection that is no longer the client's changes nothing.
    client->SetState(TC_STATE_LOGGEDIN);
    const CSkepEvent event{SKEP_EVENT_CLOSED, 1, 5, "", nullptr};
    peer->OnEvent(&event);
    EXPECT_EQ(client->GetState(), TC_STATE_LOGGEDIN);
}

class PushTest : public PeerTest {
protected:
    // Hands the connection an unsolicited packet of the function.
    void Push(WORD func, const std::vector<BYTE>& body) {
        CSkepMsg* msg = model->AllocMsg();
        ASSERT_TRUE(model->HoldMsgBuffer(msg, static_cast<DWORD>(16 + body.size()), TRUE));
        BYTE* p = reinterpret_cast<BYTE*>(msg->m_pBuf);
        TcPutWord(p + 10, func);
        TcPutWord(p + 12, static_cast<WORD>(body.size()));
        TcPutWord(p + 14, static_cast<WORD>(body.size()));
        if (!body.empty()) std::memcpy(p + 16, body.data(), body.size());
        msg->m_dwTotalLength = static_cast<DWORD>(16 + body.size());
        const CSkepEvent event{SKEP_EVENT_PACKET, 0, 0, nullptr, msg};
        peer->OnEvent(&event);
        model->FreeMsgChain(msg);
    }
    // The body of a 4300 push: flag at 16, size at 28, parts at 32.
    std::vector<BYTE> TextPush(DWORD flag, const std::string* text) {
        std::vector<BYTE> parts(256);
        CPolymer polymer;
        polymer.Create(parts.data(), 256, 0);
        if (text) polymer.SetItem(0, text->c_str(), static_cast<DWORD>(text->size() + 1));
        polymer.SetItem(5, "x", 1);
        std::vector<BYTE> body(16, 0);
        TcPutDword(&body[0], flag);
        TcPutDword(&body[12], polymer.GetUsedSize());
        body.insert(body.end(), parts.begin(), parts.begin() + polymer.GetUsedSize());
        return body;
    }
    // The body of a 4302 push: type and structure at 16, record at 42.
    std::vector<BYTE> AnswerPush(BYTE type, WORD structID, DWORD length, DWORD bytes) {
        std::vector<BYTE> body(30, 0);
        body[0] = type;
        TcPutWord(&body[1], structID);
        TcPutDword(&body[26], length);
        const std::vector<BYTE> record = Pattern(bytes, 'a');
        body.insert(body.end(), record.begin(), record.end());
        return body;
    }
};

TEST_F(PushTest, TextPushReachesTheHostWhenItsFlagIsClear) {
    const std::string text = "market closes early";
    Push(TC_PUSH_TEXT, TextPush(0, &text));
    Push(TC_PUSH_TEXT, TextPush(1, &text));
    Push(TC_PUSH_TEXT, TextPush(0, nullptr));
    std::vector<BYTE> broken = TextPush(0, &text);
    TcPutDword(&broken[12], 5000);
    Push(TC_PUSH_TEXT, broken);
    const auto events = recorder.events();
    ASSERT_EQ(recorder.count(TCEV_UNSOLICITED), 2);
    std::vector<std::string> texts;
    for (const auto& e : events) {
        if (e.event == TCEV_UNSOLICITED) texts.push_back(e.text);
    }
    EXPECT_EQ(texts[0], text);
    EXPECT_EQ(texts[1], "");
}

TEST_F(PushTest, TickPushIsCopiedFieldByField) {
    std::vector<BYTE> body(42, 0);
    TcPutDword(&body[0], 0x89ABCDEF);
    TcPutDword(&body[4], 0x01234567);
    TcPutDword(&body[8], static_cast<DWORD>(-5));
    TcPutWord(&body[12], 7);
    TcPutDword(&body[14], 100);
    TcPutDword(&body[18], 200);
    TcPutDword(&body[22], 300);
    TcPutWord(&body[26], 11);
    TcPutWord(&body[28], 12);
    std::memcpy(&body[30], "600000.SH   ", 12);
    static TCTICKDATA tick;
    model->SetEventCallback(
        [](CTcCliModel*, void*, int event, std::uintptr_t, std::intptr_t a1, std::intptr_t,
           std::intptr_t) -> std::intptr_t {
            if (event == TCEV_TICK_DATA) tick = *reinterpret_cast<TCTICKDATA*>(a1);
            return 0;
        },
        0);
    Push(TC_PUSH_TICK, body);
    EXPECT_EQ(tick.m_nValue, 0x0123456789ABCDEFLL);
    EXPECT_EQ(tick.m_nA, -5);
    EXPECT_EQ(tick.m_nB, 7);
    EXPECT_EQ(tick.m_anC[2], 300);
    EXPECT_EQ(tick.m_anD[1], 12);
    EXPECT_EQ(std::string(tick.m_szText), "600000.SH   ");
}

TEST_F(PushTest, AnswerPushOfIllegalLengthEndsWithCode10010) {
    struct Row {
        const char* note;
        DWORD length;
        DWORD bytes;
        int code;
    };
    const Row rows[] = {
        {"empty record", 0, 0, TC_ERR_BAD_LENGTH},
        {"65,536 bytes", 65536, 8, TC_ERR_BAD_LENGTH},
        {"longer than the packet", 300, 20, TC_ERR_BAD_LENGTH},
        {"no dictionary of the type", 8, 8, TC_ERR_BAD_DICT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        recorder.clear();
        Push(TC_PUSH_ANSWER, AnswerPush(2, 1123, row.length, row.bytes));
        const auto jobs = recorder.jobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].code, TCJOB_PEER_EVENT);
        EXPECT_EQ(jobs[0].errType, 7);
        EXPECT_EQ(jobs[0].errCode, row.code);
        if (row.code == TC_ERR_BAD_DICT) {
            EXPECT_EQ(jobs[0].errText, "创建数据字典实例(2-1123)失败，当前功能不被支持。");
        } else {
            EXPECT_EQ(jobs[0].errText, "应答返回的数据缓冲区长度非法。");
        }
    }
    recorder.clear();
    Push(4999, AnswerPush(2, 1123, 8, 8));
    EXPECT_TRUE(recorder.jobs().empty());
    EXPECT_TRUE(recorder.events().empty());
}

TEST_F(PeerTest, TransactionsCarryTheRequestHeader) {
    CSkepTransaction* trans =
        peer->NewTransaction(SKEP_CLASS_LARGE, 3001, 4096, 28, TC_CIPHER_SESSION);
    ASSERT_NE(trans, nullptr);
    const BYTE* p = reinterpret_cast<const BYTE*>(trans->m_pReqMsg->m_pBuf);
    EXPECT_EQ(p[0], 0x0E) << "no session cipher without the private-cipher flag";
    EXPECT_EQ(TcGetDword(p + 1), trans->m_dwTransID);
    EXPECT_EQ(p[5], 28);
    EXPECT_EQ(TcGetWord(p + 10), 3001);
    EXPECT_EQ(trans->m_wFuncID, 3001);
    EXPECT_GE(trans->m_pReqMsg->m_dwCapacity, 4096u);
    peer->FreeTransaction(trans);
    peer->SetSecurityFlags(TRUE, FALSE, 0);
    trans = peer->NewTransaction(SKEP_CLASS_LARGE, 3001, 4096, 0, TC_CIPHER_SESSION);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(trans->m_pReqMsg->m_pBuf)[0], 0x2E);
    peer->FreeTransaction(trans);
}

TEST_F(PeerTest, EncodedRequestsDecodeWithTheConnectionsOwnKey) {
    peer->m_nCompressMode = TC_COMPRESS_NEVER;
    CSkepTransaction* trans =
        peer->NewTransaction(SKEP_CLASS_LARGE, 4000, 4096, 0, TC_CIPHER_BLOWFISH);
    ASSERT_NE(trans, nullptr);
    const std::vector<BYTE> body = Pattern(100, 7);
    BYTE* p = reinterpret_cast<BYTE*>(trans->m_pReqMsg->m_pBuf);
    std::memcpy(p + 12, body.data(), 100);
    trans->m_pReqMsg->m_dwBodyLength = 100;
    ASSERT_TRUE(peer->Encode(trans, trans->m_pReqMsg));
    EXPECT_EQ(trans->m_pReqMsg->m_dwTotalLength, 12u + 104);
    EXPECT_EQ(TcGetWord(p + 6), 104);
    EXPECT_EQ(TcGetWord(p + 8), 100);

    // The same bytes as an answer.
    CSkepMsg* answer = model->AllocMsg();
    ASSERT_TRUE(model->HoldMsgBuffer(answer, 16 + 104, TRUE));
    BYTE* a = reinterpret_cast<BYTE*>(answer->m_pBuf);
    a[4] = p[0] & 0xF0;
    TcPutDword(a + 5, trans->m_dwTransID);
    TcPutWord(a + 10, 4000);
    TcPutWord(a + 12, 104);
    TcPutWord(a + 14, 100);
    std::memcpy(a + 16, p + 12, 104);
    answer->m_dwTotalLength = 120;
    ASSERT_TRUE(peer->Decode(answer));
    EXPECT_EQ(answer->m_dwBodyLength, 100u);
    EXPECT_EQ(std::vector<BYTE>(reinterpret_cast<BYTE*>(answer->m_pBuf) + 16,
                                reinterpret_cast<BYTE*>(answer->m_pBuf) + 116),
              body);

    CSkepTransaction* found = nullptr;
    WORD func = 0;
    int status = -1, weight = 0;
    ASSERT_TRUE(peer->MatchAnswer(answer, &found, &func, &status, &weight));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(status, 2) << "no request waits for it";
    EXPECT_EQ(weight, 100);
    EXPECT_EQ(func, 4000);
    EXPECT_EQ(peer->CheckPacket(a, 15), 16u);
    EXPECT_EQ(peer->CheckPacket(a, 16), 120u);
    model->FreeMsgChain(answer);
    peer->FreeTransaction(trans);
}

}  // namespace

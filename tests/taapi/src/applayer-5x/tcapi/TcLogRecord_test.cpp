#include "taapi/src/applayer-5x/tcapi/TcLogRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "taapi/src/applayer-5x/tcapi/TcParameterSet.h"

namespace {

// A login request as a job writes it: passwords through the field cipher.
std::string LoginRequest(const CTcParameterSet& params) {
    std::vector<char> buffer(4096);
    CIXCommon request(nullptr, static_cast<CWtCache*>(nullptr));
    EXPECT_TRUE(request.CreateStructToNodeWrite(static_cast<WORD>(100), buffer.data(), 4096));
    EXPECT_TRUE(params.WriteTo(&request));
    EXPECT_TRUE(request.SetItemValue(static_cast<WORD>(1248), "session-token"));
    EXPECT_TRUE(request.AddEOL());
    EXPECT_TRUE(request.SetEOR());
    return std::string(request.GetBuffer(), request.GetBufferLength());
}

TEST(TcLogRecord, SecretsNeverReachTheLog) {
    CTcParameterSet params;
    params.SetString(120, "1234567");
    params.SetString(134, "TradePass1", TRUE);
    params.SetString(138, "CommPass2", TRUE);
    params.SetString(7001, "pin-9911", TRUE);
    params.SetInt(125, 8);
    const std::string text = LoginRequest(params);
    ASSERT_FALSE(text.empty());
    const std::string line =
        TcFormatRecordForLog(text.data(), static_cast<DWORD>(text.size()), 100, nullptr, &params);
    EXPECT_NE(line.find("F120=1234567|"), std::string::npos) << line;
    EXPECT_NE(line.find("F125=8|"), std::string::npos) << line;
    EXPECT_NE(line.find("F134=******|"), std::string::npos) << line;
    EXPECT_NE(line.find("F138=******|"), std::string::npos) << line;
    EXPECT_NE(line.find("F7001=******|"), std::string::npos) << line;
    EXPECT_NE(line.find("F1248=******|"), std::string::npos) << line;
    for (const char* secret : {"TradePass1", "CommPass2", "pin-9911", "session-token"}) {
        EXPECT_EQ(line.find(secret), std::string::npos) << secret;
    }
    // Without the parameters only the known secret fields are hidden.
    const std::string plain =
        TcFormatRecordForLog(text.data(), static_cast<DWORD>(text.size()), 100, nullptr, nullptr);
    EXPECT_NE(plain.find("F134=******|"), std::string::npos);
    EXPECT_EQ(plain.find("F7001=******"), std::string::npos);
}

TEST(TcLogRecord, KnownSecretFields) {
    for (WORD id : {134, 136, 138, 1238, 1239, 1248}) EXPECT_TRUE(TcIsSecretField(id)) << id;
    for (WORD id : {120, 125, 123, 1235, 0}) EXPECT_FALSE(TcIsSecretField(id)) << id;
}

TEST(TcLogRecord, UnreadableRecordsGiveNothing) {
    EXPECT_EQ(TcFormatRecordForLog(nullptr, 0, 100, nullptr, nullptr), "");
    const std::string junk = "not an IX record";
    EXPECT_EQ(
        TcFormatRecordForLog(junk.data(), static_cast<DWORD>(junk.size()), 100, nullptr, nullptr),
        "");
}

}  // namespace

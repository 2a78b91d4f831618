// Cipher mode 1 end to end against the TC loopback server: the load answer
// offers the private cipher, 3005 carries the client's key-exchange block
// and brings back the session key enciphered for it, and every later
// request and answer goes through the session cipher. Also: an envelope the
// client cannot open, a load answer that withholds the private cipher or
// states another security kind, the certificate check's signed public
// record, and every key kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tc_login_support.h"

namespace {

using tctest::SessionTest;

constexpr BYTE kSessionBits = TC_CIPHER_SESSION << TC_CIPHER_SHIFT;

BYTE CipherBits(const std::vector<BYTE>& packet) {
    return packet.empty() ? 0xFF : static_cast<BYTE>(packet[0] & 0xE0);
}

class SessionCipherTest : public SessionTest {
protected:
    // A server with the session cipher on and the other options given, for
    // a model in cipher mode 1.
    void StartCipherServer(CTcLoopbackOptions options = CTcLoopbackOptions()) {
        options.m_bSessionCipher = TRUE;
        StartServer(options);
        model->m_bCipherMode = 1;
    }
};

TEST_F(SessionCipherTest, LoginExchangesTheSessionKeyAndLaterCallsUseIt) {
    StartCipherServer();
    CTcJob* login = Login();
    ASSERT_EQ(login->m_nErrType, 0) << login->m_szErrText;
    login->DelRef();
    ASSERT_EQ(client->GetState(), TC_STATE_LOGGEDIN);
    CTcPeer* peer = client->GetTcPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(peer->GetPrivateCipher()) << "taken from the load answer";

    // 3005 carried the exchange flag, the block's length and the block: key
    // type, key bits, the public record's length and the record, which is
    // the model's stored pair for the connection's key kind and size.
    CTcLoopbackServer& server = *servers[0];
    const std::vector<BYTE> negotiate = server.GetLastRequest(3005);
    ASSERT_GE(negotiate.size(), 552u);
    EXPECT_EQ(CipherBits(negotiate), 0) << "the key exchange itself goes out plain";
    EXPECT_EQ(TcGetDword(&negotiate[30]), 1u);
    EXPECT_EQ(TcGetWord(&negotiate[34]), 516);
    BYTE publicKey[1024];
    BYTE privateKey[3072];
    int nPublic = sizeof publicKey;
    int nPrivate = sizeof privateKey;
    ASSERT_TRUE(model->LoadOrCreatePKIKey(peer->GetPKIKeyType(), peer->GetPKIKeyBits(), publicKey,
                                          &nPublic, privateKey, &nPrivate));
    EXPECT_EQ(TcGetWord(&negotiate[36]), peer->GetPKIKeyType());
    ASSERT_EQ(TcGetWord(&negotiate[40]), nPublic);
    EXPECT_EQ(std::vector<BYTE>(negotiate.begin() + 42, negotiate.begin() + 42 + nPublic),
              std::vector<BYTE>(publicKey, publicKey + nPublic));

    // The login steps behind the exchange were enciphered; the server read
    // them only through the session key it sent.
    for (WORD func : {3006, 3007, 4000}) {
        EXPECT_EQ(CipherBits(server.GetLastRequest(func)), kSessionBits) << func;
    }
    EXPECT_STREQ(client->GetLoginUID(), "10001");
    EXPECT_STREQ(client->GetName(), "张三");

    // A call after the login: its request and answer both pass the cipher.
    const int before = server.GetRequestCount(4000);
    CTcJob* job = Call(1122, nullptr);
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_EQ(Field(job, 123, 1), "A000000001");
    EXPECT_EQ(Field(job, 123, 2), "0000000002");
    job->DelRef();
    EXPECT_EQ(server.GetRequestCount(4000), before + 1);
    EXPECT_EQ(CipherBits(server.GetLastRequest(4000)), kSessionBits);

    CTcParameterSet order;
    order.SetString(130, "1");
    order.SetString(140, "000001");
    order.SetString(145, "12.30");
    order.SetString(144, "300");
    job = Call(202, &order);
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_STREQ(job->m_szErrText, "委托已提交");
    EXPECT_EQ(Field(job, 146), "1");
    job->DelRef();
    const std::vector<CTcLoopbackOrder> orders = server.GetOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].m_strCode, "000001");
    EXPECT_EQ(orders[0].m_strPrice, "12.30");
    EXPECT_EQ(orders[0].m_strQuantity, "300");
    EXPECT_EQ(orders[0].m_nSide, 1);
}

TEST_F(SessionCipherTest, ASessionKeyThatDoesNotDecryptFailsTheLogin) {
    CTcLoopbackOptions options;
    options.m_bBadSessionKey = TRUE;
    StartCipherServer(options);
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrType, SKEP_ERR_LOCAL);
    EXPECT_EQ(job->m_nErrCode, TC_ERR_UNPACK);
    EXPECT_STREQ(job->m_szErrText, "数据解密失败。");
    EXPECT_EQ(client->GetState(), TC_STATE_LOGINFAILED);
    EXPECT_EQ(client->GetTcPeer(), nullptr);
    CTcLoopbackServer& server = *servers[0];
    EXPECT_EQ(server.GetRequestCount(3005), 1);
    EXPECT_EQ(server.GetRequestCount(3006), 0) << "the sequence stops at the key exchange";
    job->DelRef();
}

TEST_F(SessionCipherTest, ALoadAnswerOfAnotherSecurityKindIsRefused) {
    CTcLoopbackOptions options;
    options.m_nSecurityKind = 0;  // a kind the client's connect mode does not take
    StartCipherServer(options);
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrType, SKEP_ERR_LOCAL);
    EXPECT_EQ(job->m_nErrCode, TC_ERR_CONNECT_FAILED);
    EXPECT_STREQ(job->m_szErrText, "SSL通道模式不正确,请检查服务器配置。");
    EXPECT_EQ(client->GetTcPeer(), nullptr);
    EXPECT_EQ(servers[0]->GetRequestCount(3005), 0) << "no login step goes out";
    job->DelRef();
}

TEST_F(SessionCipherTest, WithoutCipherModeOneNoKeyIsExchangedAndRequestsGoPlain) {
    StartCipherServer();
    model->m_bCipherMode = 0;
    CTcJob* login = Login();
    ASSERT_EQ(login->m_nErrType, 0) << login->m_szErrText;
    login->DelRef();
    CTcLoopbackServer& server = *servers[0];
    const std::vector<BYTE> negotiate = server.GetLastRequest(3005);
    ASSERT_GE(negotiate.size(), 552u);
    EXPECT_EQ(TcGetDword(&negotiate[30]), 0u);
    EXPECT_EQ(TcGetWord(&negotiate[34]), 0);
    EXPECT_EQ(negotiate[36], 0);
    EXPECT_EQ(CipherBits(server.GetLastRequest(3006)), 0);
    EXPECT_EQ(CipherBits(server.GetLastRequest(4000)), 0);
    EXPECT_EQ(client->GetState(), TC_STATE_LOGGEDIN);
}

TEST_F(SessionCipherTest, ALoadAnswerWithoutThePrivateCipherKeepsCipherModeOneRequestsPlain) {
    CTcLoopbackOptions options;
    options.m_bWithholdPrivateCipher = TRUE;
    StartCipherServer(options);
    CTcJob* login = Login();
    ASSERT_EQ(login->m_nErrType, 0) << login->m_szErrText;
    login->DelRef();
    ASSERT_NE(client->GetTcPeer(), nullptr);
    EXPECT_FALSE(client->GetTcPeer()->GetPrivateCipher());
    CTcLoopbackServer& server = *servers[0];
    const std::vector<BYTE> negotiate = server.GetLastRequest(3005);
    ASSERT_GE(negotiate.size(), 552u);
    EXPECT_EQ(TcGetDword(&negotiate[30]), 0u) << "no key exchange";
    EXPECT_EQ(TcGetWord(&negotiate[34]), 0);
    for (WORD func : {3006, 3007, 4000}) {
        EXPECT_EQ(CipherBits(server.GetLastRequest(func)), 0) << func;
    }
    CTcJob* job = Call(1122, nullptr);
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_EQ(Field(job, 123, 1), "A000000001");
    job->DelRef();
}

TEST_F(SessionCipherTest, TheCertificateCheckSignsThePublicRecordForTheServersKey) {
    CTcLoopbackOptions options;
    options.m_bCheckEnvelope = TRUE;
    StartCipherServer(options);
    model->m_bCertRequired = 1;
    CTcJob* login = Login();
    ASSERT_EQ(login->m_nErrType, 0) << login->m_szErrText;
    login->DelRef();
    // The request reaches over its part list; the server verified part 3
    // before it sent the session key.
    const std::vector<BYTE> negotiate = servers[0]->GetLastRequest(3005);
    ASSERT_GE(negotiate.size(), 604u);
    EXPECT_EQ(negotiate.size(), 604u + TcGetDword(&negotiate[600]));
    CTcJob* job = Call(1122, nullptr);
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_EQ(Field(job, 123, 1), "A000000001");
    job->DelRef();
}

TEST_F(SessionCipherTest, WithoutTheCertificateCheckAServerThatWantsItDropsTheLogin) {
    CTcLoopbackOptions options;
    options.m_bCheckEnvelope = TRUE;
    StartCipherServer(options);
    CTcJob* login = Login();
    EXPECT_NE(login->m_nErrType, 0);
    EXPECT_EQ(client->GetState(), TC_STATE_LOGINFAILED);
    EXPECT_EQ(servers[0]->GetRequestCount(3005), 1);
    EXPECT_EQ(servers[0]->GetRequestCount(3006), 0);
    login->DelRef();
}

// Every key algorithm the connect answer may name: the envelope of the
// session key is made and opened with keys of that kind.
class SessionCipherAlgorithmTest : public SessionCipherTest,
                                   public ::testing::WithParamInterface<int> {};

TEST_P(SessionCipherAlgorithmTest, TheSessionKeyComesInTheEnvelopeOfTheNamedKeyKind) {
    CTcLoopbackOptions options;
    options.m_nKeyAlgorithm = GetParam();
    StartCipherServer(options);
    CTcJob* login = Login();
    ASSERT_EQ(login->m_nErrType, 0) << login->m_szErrText;
    login->DelRef();
    ASSERT_NE(client->GetTcPeer(), nullptr);
    EXPECT_EQ(client->GetTcPeer()->GetPKIKeyType(), GetParam());
    const std::vector<BYTE> negotiate = servers[0]->GetLastRequest(3005);
    ASSERT_GE(negotiate.size(), 552u);
    EXPECT_EQ(TcGetWord(&negotiate[36]), GetParam()) << "the block names the key kind";
    CTcJob* job = Call(1122, nullptr);
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_EQ(Field(job, 123, 2), "0000000002");
    job->DelRef();
    EXPECT_EQ(CipherBits(servers[0]->GetLastRequest(4000)), kSessionBits);
}

INSTANTIATE_TEST_SUITE_P(KeyKinds, SessionCipherAlgorithmTest, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace

// Ciphers for the TC packet tests: the project's Blowfish, triple DES and
// session cipher keyed with fixed test keys, and a recording XOR cipher that
// shows which bytes a packing step handed to the cipher.
#pragma once

#include <cstring>
#include <string>

#include "security/blowfish.h"
#include "security/des.h"
#include "security/sessionrender.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"

namespace tctest {

class RealCipher : public ITcPacketCipher {
public:
    RealCipher() {
        BlowfishInit(&blowfish_, "tc-test-blowfish", 16);
        DESInit(&des3_, "tc-test-des3", 3);
        session_.SetCipherType(9);
        session_.SetKey("tc-test-session-key", 19);
    }
    void setSessionReady(bool ready) { sessionReady_ = ready; }

    BOOL IsSessionKeyReady() override { return sessionReady_; }
    int SessionEncrypt(BYTE* p, int n, int room) override {
        return session_.EncryptBuffer(p, static_cast<std::uint32_t>(n), nullptr,
                                      static_cast<std::uint32_t>(room));
    }
    int SessionDecrypt(BYTE* p, int n, int room) override {
        return session_.DecryptBuffer(p, static_cast<std::uint32_t>(n), nullptr,
                                      static_cast<std::uint32_t>(room));
    }
    BOOL BlowfishEncrypt(BYTE* p, DWORD n) override {
        return BlowfishEncryptBuffer(&blowfish_, p, n);
    }
    BOOL BlowfishDecrypt(BYTE* p, DWORD n) override {
        return BlowfishDecryptBuffer(&blowfish_, p, n);
    }
    BOOL Des3Encrypt(BYTE* p, DWORD n) override { return DESEncryptBuffer(&des3_, p, n); }
    BOOL Des3Decrypt(BYTE* p, DWORD n) override { return DESDecryptBuffer(&des3_, p, n); }

private:
    BlowfishContext blowfish_{};
    DESContext des3_{};
    TSessionRender session_;
    bool sessionReady_ = true;
};

// XORs every byte it is given with 0x5A; the session form appends 4 bytes
// of 0xEE, as a cipher that adds a trailer would.
class XorCipher : public ITcPacketCipher {
public:
    BOOL IsSessionKeyReady() override { return sessionReady; }
    int SessionEncrypt(BYTE* p, int n, int room) override {
        if (n + 4 > room) return -1;
        flip(p, static_cast<DWORD>(n));
        std::memset(p + n, 0xEE, 4);
        return n + 4;
    }
    int SessionDecrypt(BYTE* p, int n, int) override {
        if (n < 4) return -1;
        flip(p, static_cast<DWORD>(n - 4));
        return n - 4;
    }
    BOOL BlowfishEncrypt(BYTE* p, DWORD n) override { return block(p, n, 8); }
    BOOL BlowfishDecrypt(BYTE* p, DWORD n) override { return block(p, n, 8); }
    BOOL Des3Encrypt(BYTE* p, DWORD n) override { return block(p, n, 48); }
    BOOL Des3Decrypt(BYTE* p, DWORD n) override { return block(p, n, 48); }

    bool sessionReady = true;
    DWORD lastLength = 0;

private:
    BOOL block(BYTE* p, DWORD n, DWORD unit) {
        if (n % unit != 0) return FALSE;
        flip(p, n);
        return TRUE;
    }
    void flip(BYTE* p, DWORD n) {
        lastLength = n;
        for (DWORD i = 0; i < n; ++i) p[i] ^= 0x5A;
    }
};

}  // namespace tctest

#include "skepsock/sslprovider.h"

#include <cstring>

void clibCopyErrorText(char* lpszBuffer, int nSize, const char* lpszText) {
    if (!lpszBuffer || nSize < 1) return;
    size_t length = lpszText ? std::strlen(lpszText) : 0;
    if (length > static_cast<size_t>(nSize - 1)) length = static_cast<size_t>(nSize - 1);
    if (length > 0) std::memcpy(lpszBuffer, lpszText, length);
    lpszBuffer[length] = '\0';
}

BOOL CSSLProviderAPI::Initialize(ISSLProviderCore*, char* lpszError, int nSize) {
    clibCopyErrorText(lpszError, nSize, kNotSupported);
    return FALSE;
}

void CSSLProviderAPI::Terminate() {}

HSSLCHANNEL CSSLProviderAPI::CreateChannel(const char*, const char*, WORD, int, const void*,
                                           char* lpszError, int nSize) {
    clibCopyErrorText(lpszError, nSize, kNotSupported);
    return nullptr;
}

BOOL CSSLProviderAPI::Handshake(HSSLCHANNEL, SOCKET, char* lpszError, int nSize) {
    clibCopyErrorText(lpszError, nSize, kNotSupported);
    return FALSE;
}

int CSSLProviderAPI::Encrypt(HSSLCHANNEL, const void*, int, void*, int) { return -1; }

int CSSLProviderAPI::Decrypt(HSSLCHANNEL, const void*, int, void*, int) { return -1; }

void CSSLProviderAPI::DestroyChannel(HSSLCHANNEL) {}

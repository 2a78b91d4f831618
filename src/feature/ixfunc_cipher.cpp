// The field cipher and the line ends, set up while the program loads.
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "feature/ixfunc.h"
#include "feature/ixsettings.h"
#include "security/wipe.h"

namespace {

BlowfishContext& FieldCipher() {
    static BlowfishContext context = [] {
        BlowfishContext keyed;
        BlowfishInit(&keyed, IX_FIELD_CIPHER_DEFAULT_KEY, sizeof(IX_FIELD_CIPHER_DEFAULT_KEY));
        return keyed;
    }();
    return context;
}

// Enciphering shares the cipher; re-keying takes it alone, so that no
// value is ever enciphered under a half-written key schedule.
std::shared_mutex& CipherLock() {
    static std::shared_mutex lock;
    return lock;
}

// Keys the cipher before main, so that no data set ever meets it unkeyed.
[[maybe_unused]] const BlowfishContext* const g_pLoadTimeCipher = &FieldCipher();

constexpr const char* kLineEnds[3] = {"\n", "\r", "\r\n"};
constexpr WORD kLineEndLengths[3] = {1, 1, 2};

}  // namespace

const BlowfishContext* IXGetFieldCipher() { return &FieldCipher(); }

BOOL IXSetFieldCipherKey(const char* lpszKey) {
    if (!lpszKey || !*lpszKey) return FALSE;
    BlowfishContext keyed;
    BlowfishInit(&keyed, lpszKey, static_cast<int>(std::strlen(lpszKey) + 1));
    {
        std::unique_lock<std::shared_mutex> guard(CipherLock());
        FieldCipher() = keyed;
    }
    security::Wipe(&keyed, sizeof(keyed));
    return TRUE;
}

BOOL IXFieldEncrypt(void* pBuffer, DWORD dwLength) {
    std::shared_lock<std::shared_mutex> guard(CipherLock());
    return BlowfishEncryptBuffer(&FieldCipher(), pBuffer, dwLength);
}

BOOL IXFieldDecrypt(void* pBuffer, DWORD dwLength) {
    std::shared_lock<std::shared_mutex> guard(CipherLock());
    return BlowfishDecryptBuffer(&FieldCipher(), pBuffer, dwLength);
}

const char* IXGetLineEnd(int nKind) { return nKind >= 0 && nKind < 3 ? kLineEnds[nKind] : kLineEnds[IX_LINEEND_CRLF]; }

WORD IXGetLineEndLength(int nKind) {
    return nKind >= 0 && nKind < 3 ? kLineEndLengths[nKind] : kLineEndLengths[IX_LINEEND_CRLF];
}

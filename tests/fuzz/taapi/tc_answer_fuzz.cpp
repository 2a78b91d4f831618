// Fuzz target of the TC answer path: TcCheckPacket on the bytes received,
// TcDecodeAnswer on a whole packet in a buffer of the size the connection
// gives it, and the decoded function answer (return code, record length,
// IX record) merged as one or two pages into a CTcResultSet and read back.
// The first byte picks the cipher's behaviour and the paging; the rest is
// the packet.
//
// Besides "no crash, no sanitizer report" it checks that the size asked for
// is the header until it is in and then header and packed body, that a
// decoded body has its stated length inside the buffer, and that the rows
// of a result set add up over its pages.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "feature/ixcommon.h"
#include "feature/ixdict.h"
#include "fuzz/feature/rows_dictionary.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "taapi/src/applayer-5x/tcapi/TcResultSet.h"

namespace {

// A stand-in for the connection's ciphers: deciphering flips bits, and
// the block modes refuse lengths that are not whole blocks, as the real
// ones do. The session mode may give back fewer bytes than it got.
class CFuzzCipher : public ITcPacketCipher {
public:
    explicit CFuzzCipher(std::uint8_t selector) : m_selector(selector) {}
    BOOL IsSessionKeyReady() override { return m_selector & 1; }
    int SessionEncrypt(BYTE*, int, int) override { return -1; }
    int SessionDecrypt(BYTE* pBuffer, int nLength, int) override {
        Flip(pBuffer, static_cast<DWORD>(nLength));
        return nLength - (m_selector >> 6) > 0 ? nLength - (m_selector >> 6) : 0;
    }
    BOOL BlowfishEncrypt(BYTE*, DWORD) override { return FALSE; }
    BOOL BlowfishDecrypt(BYTE* pBuffer, DWORD dwLength) override {
        if (dwLength % TC_BLOWFISH_UNIT) return FALSE;
        Flip(pBuffer, dwLength);
        return TRUE;
    }
    BOOL Des3Encrypt(BYTE*, DWORD) override { return FALSE; }
    BOOL Des3Decrypt(BYTE* pBuffer, DWORD dwLength) override {
        if (dwLength % TC_DES3_UNIT) return FALSE;
        Flip(pBuffer, dwLength);
        return TRUE;
    }

private:
    static void Flip(BYTE* p, DWORD n) {
        for (DWORD i = 0; i < n; ++i) p[i] ^= 0x5A;
    }
    std::uint8_t m_selector;
};

constexpr WORD kFuncID = kFuzzRowsStruct - 1;

// The dictionary of the function's answer structure (function number + 1).
CTcDict& AnswerDictionary() {
    static CTcDict* dict = [] {
        auto* d = new CTcDict;
        RegisterFuzzRows(*d->GetDict(), false);
        return d;
    }();
    return *dict;
}

// Reads the record at the start of the body as the TC job does: return
// code, length, IX text; merges it once or twice into a result set.
void ReadRecord(std::uint8_t selector, BYTE* body, DWORD length) {
    if (length < 8) return;
    const DWORD record = TcGetDword(body + 4);
    if (record == 0 || record > length - 8) return;
    CTcResultSet result;
    result.SetRequest(0, 0, kFuncID, nullptr);
    result.SetDict(&AnswerDictionary(), FALSE);
    const int pages = (selector & 2) ? 2 : 1;
    int total = 0;
    for (int page = 0; page < pages; ++page) {
        // The reader works in place; every page gets the record afresh.
        std::vector<char> text(body + 8, body + 8 + record);
        CIXCommon answer(AnswerDictionary().GetDict(), static_cast<CWtCache*>(nullptr));
        if (!answer.CreateStructToNodeRead(kFuncID + 1, text.data(), record)) return;
        int rows = 0;
        result.MergeAnswer(&answer, page == 0, &rows);
        if (rows < 0) std::abort();
        total += rows;
    }
    if (result.GetRowsReceived() != total) std::abort();
    char text[256];
    if (std::strlen(result.GetErrmsg(text, sizeof(text))) >= sizeof(text)) std::abort();
    result.GetPagePos(text, sizeof(text));
    result.HasMorePages();
    if (CIXCommon* merged = result.GetDataSet()) {
        char value[256];
        for (int row = 0; row < 16; ++row) {
            merged->GetItemValueByExtIndex(0, value, sizeof(value));
            if (!merged->MoveNext()) break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t selector = *data++;
    --size;
    const DWORD needed = TcCheckPacket(data, static_cast<DWORD>(size));
    if (size < TC_ANS_HEADER_SIZE) {
        if (needed != TC_ANS_HEADER_SIZE) std::abort();
        return 0;
    }
    if (needed != TC_ANS_HEADER_SIZE + TcGetWord(data + 12)) std::abort();
    if (needed > size) return 0;
    // The connection grows the message buffer to what the header asks for.
    const DWORD capacity = std::max<DWORD>(needed, TcAnswerNeededSize(data));
    std::vector<BYTE> buffer(data, data + needed);
    buffer.resize(capacity);
    CFuzzCipher cipher(selector);
    std::vector<BYTE> scratch;
    DWORD length = 0;
    if (!TcDecodeAnswer(buffer.data(), capacity, needed, (selector & 4) ? nullptr : &cipher, scratch, TC_MAX_BODY,
                        &length)) {
        return 0;
    }
    if (length != TcGetWord(data + 14) || TC_ANS_HEADER_SIZE + length > capacity) std::abort();
    ReadRecord(selector, buffer.data() + TC_ANS_HEADER_SIZE, length);
    return 0;
}

// Fuzz target of the small answers a TC job reads on its own: the host
// information, version and client-location answers (a keyed-part list of
// texts behind the answer header) and the answer check of a transaction
// that failed or cannot be unpacked. The first byte picks the function
// number of the transaction and whether it failed; the rest is the decoded
// answer, header and body, in a buffer of its own size.
//
// Besides "no crash, no sanitizer report" it checks that an accepted part
// list lies inside the answer, each part's bytes within the list, and that
// a refused check gives an error type and a terminated text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "feature/polymer.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"

namespace {

const WORD kFunctions[] = {3021, 3019, 3000, 3010, 3101};

// Every part the list holds lies inside it.
void CheckParts(const std::vector<BYTE>& answer) {
    if (answer.size() < 28) std::abort();
    const DWORD dwParts = TcGetDword(answer.data() + 24);
    if (dwParts > answer.size() - 28) std::abort();
    std::vector<BYTE> list(answer.begin() + 28, answer.begin() + 28 + dwParts);
    CPolymer parts;
    if (!parts.Create(list.data(), dwParts, dwParts)) std::abort();
    const BYTE* begin = list.data();
    const BYTE* end = begin + list.size();
    for (int key = 0; key < 256; ++key) {
        if (!parts.HasItem(static_cast<BYTE>(key))) continue;
        const BYTE* p = parts.GetItemPtr(static_cast<BYTE>(key));
        const DWORD size = parts.GetItemSize(static_cast<BYTE>(key));
        if (!p || p < begin || p > end || size > static_cast<DWORD>(end - p)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 + TC_ANS_HEADER_SIZE) return 0;
    const std::uint8_t selector = data[0];
    std::vector<BYTE> answer(data + 1, data + size);
    CSkepMsg message;
    message.m_pBuf = reinterpret_cast<char*>(answer.data());
    message.m_dwCapacity = static_cast<DWORD>(answer.size());
    message.m_dwTotalLength = static_cast<DWORD>(answer.size());
    message.m_dwBodyLength = static_cast<DWORD>(answer.size() - TC_ANS_HEADER_SIZE);
    CSkepTransaction transaction;
    transaction.m_wFuncID = kFunctions[(selector >> 1) % 5];
    transaction.m_pAnsMsg = &message;
    transaction.m_bFailed = selector & 1;
    transaction.m_nErrType = (selector >> 4) & 3;
    transaction.m_nErrCode = static_cast<int>(TcGetDword(answer.data() + 12));

    auto* job = new CTcJob(255, transaction.m_wFuncID, 0, 0, 0);
    int type = 0, code = 0;
    char text[64];
    std::memset(text, 'x', sizeof(text));
    if (job->CheckAnswer(&transaction, nullptr, &type, &code, text, sizeof(text)) ||
        !std::memchr(text, 0, sizeof(text)) || type == 0) {
        std::abort();
    }
    const int host = job->OnHostInfoAnswer(&transaction);
    const int version = job->OnLatestVersionAnswer(&transaction);
    if (host != version) std::abort();
    if (host == TC_ANSWER_DONE) CheckParts(answer);
    if (job->OnClientLocationAnswer(&transaction) != TC_ANSWER_FAILED) std::abort();
    job->DelRef();
    return 0;
}

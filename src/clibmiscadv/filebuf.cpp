#include "clibmiscadv/filebuf.h"

#include "vezeveza/check.h"
#include "vezeveza/memory.h"
#include "vezeveza/wholefile.h"

BYTE* ReadFileToBuffer(const char* lpszPath, DWORD* pdwLength) {
    if (pdwLength) *pdwLength = 0;
    BYTE* data = nullptr;
    int length = clibReadWholeFile(lpszPath, [&data](std::size_t nSize) -> char* {
        data = static_cast<BYTE*>(clibMalloc(nSize ? nSize : 1));
        return reinterpret_cast<char*>(data);
    });
    if (length <= 0) {
        clibFree(data);
        return nullptr;
    }
    if (pdwLength) *pdwLength = static_cast<DWORD>(length);
    return data;
}

void WriteBufferToFile(const char* lpszPath, const void* pData, DWORD dwLength) {
    clibWriteFileReplacing(lpszPath, pData, pData ? dwLength : 0);
}

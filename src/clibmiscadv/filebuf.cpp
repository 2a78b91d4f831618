#include "clibmiscadv/filebuf.h"

#include <cstdio>

#include "vezeveza/check.h"
#include "vezeveza/memory.h"

BYTE* ReadFileToBuffer(const char* lpszPath, DWORD* pdwLength) {
    if (pdwLength) *pdwLength = 0;
    if (!lpszPath) return nullptr;
    FILE* file = std::fopen(lpszPath, "rb");
    if (!file) return nullptr;
    BYTE* data = nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length > 0 && length < 0x7FFFFFFF && std::fseek(file, 0, SEEK_SET) == 0) {
        data = static_cast<BYTE*>(clibMalloc(static_cast<size_t>(length)));
        if (data &&
            std::fread(data, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
            clibFree(data);
            data = nullptr;
        }
    }
    std::fclose(file);
    if (data && pdwLength) *pdwLength = static_cast<DWORD>(length);
    return data;
}

void WriteBufferToFile(const char* lpszPath, const void* pData, DWORD dwLength) {
    if (!lpszPath) return;
    FILE* file = std::fopen(lpszPath, "wb");
    if (!file) return;
    if (pData && dwLength > 0) std::fwrite(pData, 1, dwLength, file);
    std::fclose(file);
}

#include "taapi/src/applayer-5x/tcapi/TcLogRecord.h"

#include <vector>

#include "feature/ixcommon.h"
#include "taapi/src/applayer-5x/tcapi/TcParameterSet.h"
#include "vezeveza/check.h"

BOOL TcIsSecretField(WORD wFieldID) {
    switch (wFieldID) {
        case 134:
        case 136:
        case 138:
        case 1238:
        case 1239:
        case 1248: return TRUE;
        default: return FALSE;
    }
}

std::string TcFormatRecordForLog(const char* pText, DWORD dwLength, WORD wStructID, CIXDict* pDict,
                                 const CTcParameterSet* pParams) {
    if (pText == nullptr || dwLength == 0) return std::string();
    std::vector<char> copy(pText, pText + dwLength);
    copy.push_back('\0');
    CIXCommon record(pDict, static_cast<CWtCache*>(nullptr));
    if (!record.CreateStructToHostRead(wStructID, copy.data(), dwLength)) return std::string();
    std::string out;
    const DWORD nRows = record.GetLineCount();
    const int nColumns = record.GetFieldNum();
    for (DWORD row = 1; row <= nRows; ++row) {
        if (!record.MoveToLine(row)) break;
        if (row > 1) out += "\r\n";
        for (int i = 0; i < nColumns; ++i) {
            const WORD wField = record.GetFieldIDAt(i);
            char name[16];
            clibSnprintf(name, sizeof name, "F%u=", wField);
            out += name;
            if (TcIsSecretField(wField) || (pParams && pParams->IsEncoded(wField))) {
                out += "******";
            } else {
                char value[1024] = {};
                if (record.GetItemValueByExtIndex(static_cast<WORD>(i), value, sizeof value) !=
                    nullptr) {
                    out += value;
                }
            }
            out += '|';
        }
    }
    return out;
}

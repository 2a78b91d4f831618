#include "taapi/src/applayer/tajobframes.h"

#include "taapi/src/tarecord.h"

namespace {

constexpr size_t kMd5Size = 16;

BOOL TextWithin(const CTARecordReader& r, BYTE key, std::string& out, size_t nMax) {
    std::string text;
    if (!r.Text(key, text) || text.size() > nMax) return FALSE;
    out.swap(text);
    return TRUE;
}

BOOL FileSize(const CTARecordReader& r, BYTE key, std::int64_t& out) {
    std::int64_t n = 0;
    if (!r.I64(key, n) || n < 0 || n > TA_TFS_MAX_FILE) return FALSE;
    out = n;
    return TRUE;
}

BOOL Md5(const CTARecordReader& r, BYTE key, std::vector<BYTE>& out) {
    std::vector<BYTE> digest;
    if (!r.Bytes(key, digest) || digest.size() != kMd5Size) return FALSE;
    out.swap(digest);
    return TRUE;
}

}  // namespace

std::vector<BYTE> TABuildTqlRequest(const CTATqlRequest& request) {
    CTARecordWriter w;
    w.Text(1, request.m_strName);
    w.Bytes(2, request.m_strBody);
    return w.Build();
}

BOOL TAParseTqlRequest(const std::vector<BYTE>& body, CTATqlRequest& request) {
    CTARecordReader r(body);
    CTATqlRequest parsed;
    if (!r.Text(1, parsed.m_strName) || parsed.m_strName.empty() || !r.Bytes(2, parsed.m_strBody)) {
        return FALSE;
    }
    request = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildRedirectRequest(const CTARedirectRequest& request) {
    CTARecordWriter w;
    w.I32(1, request.m_nReqNo);
    w.I32(2, request.m_nTarget);
    w.I32(3, request.m_nUseBridge);
    w.Bytes(4, request.m_strBody);
    return w.Build();
}

BOOL TAParseRedirectRequest(const std::vector<BYTE>& body, CTARedirectRequest& request) {
    CTARecordReader r(body);
    CTARedirectRequest parsed;
    if (!r.I32(1, parsed.m_nReqNo) || !r.I32(2, parsed.m_nTarget) ||
        !r.I32(3, parsed.m_nUseBridge) || !r.Bytes(4, parsed.m_strBody)) {
        return FALSE;
    }
    request = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildRawRequest(const CTARawRequest& request) {
    CTARecordWriter w;
    w.I32(1, request.m_nCmdNo);
    w.Bytes(2, request.m_strOption);
    w.Bytes(3, request.m_strBody);
    return w.Build();
}

BOOL TAParseRawRequest(const std::vector<BYTE>& body, CTARawRequest& request) {
    CTARecordReader r(body);
    CTARawRequest parsed;
    if (!r.I32(1, parsed.m_nCmdNo) || !r.Bytes(2, parsed.m_strOption) ||
        parsed.m_strOption.size() > TA_RAW_MAX_OPTION || !r.Bytes(3, parsed.m_strBody)) {
        return FALSE;
    }
    request = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildVersionAnswer(const CTAVersionAnswer& answer) {
    CTARecordWriter w;
    w.U16(1, answer.m_wProtocol);
    w.Text(2, answer.m_strServerName);
    w.Text(3, answer.m_strServerVersion);
    return w.Build();
}

BOOL TAParseVersionAnswer(const std::vector<BYTE>& body, CTAVersionAnswer& answer) {
    CTARecordReader r(body);
    CTAVersionAnswer parsed;
    if (!r.U16(1, parsed.m_wProtocol) || !TextWithin(r, 2, parsed.m_strServerName, 255) ||
        !TextWithin(r, 3, parsed.m_strServerVersion, 255)) {
        return FALSE;
    }
    answer = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildTfsUpBegin(const CTATfsUpBegin& request) {
    CTARecordWriter w;
    w.Text(1, request.m_strRoute);
    w.I64(2, request.m_nSize);
    w.Bytes(3, request.m_md5);
    w.U8(4, request.m_nOverwrite);
    return w.Build();
}

BOOL TAParseTfsUpBegin(const std::vector<BYTE>& body, CTATfsUpBegin& request) {
    CTARecordReader r(body);
    CTATfsUpBegin parsed;
    if (!TextWithin(r, 1, parsed.m_strRoute, TA_TFS_MAX_TEXT) || parsed.m_strRoute.empty() ||
        !FileSize(r, 2, parsed.m_nSize) || !Md5(r, 3, parsed.m_md5) ||
        !r.U8(4, parsed.m_nOverwrite)) {
        return FALSE;
    }
    request = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildTfsUpBeginAnswer(const CTATfsUpBeginAnswer& answer) {
    CTARecordWriter w;
    w.I32(1, answer.m_nTransfer);
    w.I64(2, answer.m_nHeld);
    w.Text(3, answer.m_strServerPath);
    return w.Build();
}

BOOL TAParseTfsUpBeginAnswer(const std::vector<BYTE>& body, CTATfsUpBeginAnswer& answer) {
    CTARecordReader r(body);
    CTATfsUpBeginAnswer parsed;
    if (!r.I32(1, parsed.m_nTransfer) || !FileSize(r, 2, parsed.m_nHeld) ||
        !TextWithin(r, 3, parsed.m_strServerPath, TA_TFS_MAX_TEXT)) {
        return FALSE;
    }
    answer = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildTfsUpPiece(const CTATfsUpPiece& request) {
    CTARecordWriter w;
    w.I32(1, request.m_nTransfer);
    w.I64(2, request.m_nOffset);
    w.Bytes(3, request.m_strData);
    return w.Build();
}

BOOL TAParseTfsUpPiece(const std::vector<BYTE>& body, CTATfsUpPiece& request) {
    CTARecordReader r(body);
    CTATfsUpPiece parsed;
    if (!r.I32(1, parsed.m_nTransfer) || !FileSize(r, 2, parsed.m_nOffset) ||
        !r.Bytes(3, parsed.m_strData) || parsed.m_strData.empty() ||
        parsed.m_strData.size() > TA_TFS_MAX_PIECE) {
        return FALSE;
    }
    request = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildTfsHeld(std::int64_t nHeld) {
    CTARecordWriter w;
    w.I64(1, nHeld);
    return w.Build();
}

BOOL TAParseTfsHeld(const std::vector<BYTE>& body, std::int64_t* pnHeld) {
    CTARecordReader r(body);
    return FileSize(r, 1, *pnHeld);
}

std::vector<BYTE> TABuildTfsUpEnd(int nTransfer) {
    CTARecordWriter w;
    w.I32(1, nTransfer);
    return w.Build();
}

BOOL TAParseTfsUpEnd(const std::vector<BYTE>& body, int* pnTransfer) {
    CTARecordReader r(body);
    return r.I32(1, *pnTransfer);
}

std::vector<BYTE> TABuildTfsServerPath(const std::string& strServerPath) {
    CTARecordWriter w;
    w.Text(1, strServerPath);
    return w.Build();
}

BOOL TAParseTfsServerPath(const std::vector<BYTE>& body, std::string& strServerPath) {
    CTARecordReader r(body);
    return TextWithin(r, 1, strServerPath, TA_TFS_MAX_TEXT);
}

std::vector<BYTE> TABuildTfsDownBegin(const std::string& strRoute) {
    CTARecordWriter w;
    w.Text(1, strRoute);
    return w.Build();
}

BOOL TAParseTfsDownBegin(const std::vector<BYTE>& body, std::string& strRoute) {
    CTARecordReader r(body);
    std::string route;
    if (!TextWithin(r, 1, route, TA_TFS_MAX_TEXT) || route.empty()) return FALSE;
    strRoute.swap(route);
    return TRUE;
}

std::vector<BYTE> TABuildTfsDownBeginAnswer(const CTATfsDownBeginAnswer& answer) {
    CTARecordWriter w;
    w.I64(1, answer.m_nSize);
    w.Bytes(2, answer.m_md5);
    w.Text(3, answer.m_strServerPath);
    w.Text(4, answer.m_strFileName);
    return w.Build();
}

BOOL TAParseTfsDownBeginAnswer(const std::vector<BYTE>& body, CTATfsDownBeginAnswer& answer) {
    CTARecordReader r(body);
    CTATfsDownBeginAnswer parsed;
    if (!FileSize(r, 1, parsed.m_nSize) || !Md5(r, 2, parsed.m_md5) ||
        !TextWithin(r, 3, parsed.m_strServerPath, TA_TFS_MAX_TEXT) ||
        !TextWithin(r, 4, parsed.m_strFileName, TA_TFS_MAX_TEXT)) {
        return FALSE;
    }
    answer = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildTfsDownPiece(const CTATfsDownPiece& request) {
    CTARecordWriter w;
    w.Text(1, request.m_strRoute);
    w.I64(2, request.m_nOffset);
    w.I32(3, request.m_nWanted);
    return w.Build();
}

BOOL TAParseTfsDownPiece(const std::vector<BYTE>& body, CTATfsDownPiece& request) {
    CTARecordReader r(body);
    CTATfsDownPiece parsed;
    if (!TextWithin(r, 1, parsed.m_strRoute, TA_TFS_MAX_TEXT) || parsed.m_strRoute.empty() ||
        !FileSize(r, 2, parsed.m_nOffset) || !r.I32(3, parsed.m_nWanted) || parsed.m_nWanted <= 0 ||
        static_cast<size_t>(parsed.m_nWanted) > TA_TFS_MAX_PIECE) {
        return FALSE;
    }
    request = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildTfsDownPieceAnswer(const CTATfsDownPieceAnswer& answer) {
    CTARecordWriter w;
    w.I64(1, answer.m_nOffset);
    w.Bytes(2, answer.m_strData);
    return w.Build();
}

BOOL TAParseTfsDownPieceAnswer(const std::vector<BYTE>& body, CTATfsDownPieceAnswer& answer) {
    CTARecordReader r(body);
    CTATfsDownPieceAnswer parsed;
    if (!FileSize(r, 1, parsed.m_nOffset) || !r.Bytes(2, parsed.m_strData) ||
        parsed.m_strData.size() > TA_TFS_MAX_PIECE) {
        return FALSE;
    }
    answer = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildPush(const CTAPushMessage& push) {
    CTARecordWriter w;
    w.I32(1, push.m_nPushType);
    w.Bytes(2, push.m_strBody);
    return w.Build();
}

BOOL TAParsePush(const std::vector<BYTE>& body, CTAPushMessage& push) {
    CTARecordReader r(body);
    CTAPushMessage parsed;
    if (!r.I32(1, parsed.m_nPushType) || !r.Bytes(2, parsed.m_strBody)) return FALSE;
    push = std::move(parsed);
    return TRUE;
}

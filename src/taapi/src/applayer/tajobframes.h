// The frames of the engine's job families beside the control frames: TQL
// calls, redirect requests, raw commands, the version query, the file store
// (upload and download in pieces, with resume) and the X7 pushes. Bodies are
// keyed-part records (taapi/src/tarecord.h); docs/protocol.md has the
// layouts. Shared by the jobs and the loopback server.
//
// Every Parse checks each part it reads (presence, width, and the limits
// below) and is false, leaving its output as it was, on any fault; the
// caller then fails the job with 7/10006 instead of using the frame.
// Plain functions and values; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vezeveza/gnu2win.h"

// Function numbers; the engine keeps 0xFE00 to 0xFEFF for its job families.
enum : WORD {
    TA_FUNC_TQL = 0xFE01,
    TA_FUNC_REDIRECT = 0xFE02,
    TA_FUNC_RAW = 0xFE03,
    TA_FUNC_VERSION = 0xFE04,
    TA_FUNC_TFS_UP_BEGIN = 0xFE10,
    TA_FUNC_TFS_UP_PIECE = 0xFE11,
    TA_FUNC_TFS_UP_END = 0xFE12,
    TA_FUNC_TFS_DOWN_BEGIN = 0xFE13,
    TA_FUNC_TFS_DOWN_PIECE = 0xFE14,
    // Push frames (kind 3), one per push class.
    TA_FUNC_PUSH_ROUTE = 0xFE20,
    TA_FUNC_PUSH_ROAM = 0xFE21,
    TA_FUNC_PUSH_CHAIN = 0xFE22,
};

// Limits a reader holds the frames to.
constexpr size_t TA_TFS_MAX_PIECE = 32768;  // bytes of file in one piece
constexpr size_t TA_TFS_MAX_TEXT = 511;     // route, server path, file name
constexpr std::int64_t TA_TFS_MAX_FILE = 1LL << 40;
constexpr size_t TA_RAW_MAX_OPTION = 255;

struct CTATqlRequest {
    std::string m_strName;
    std::string m_strBody;
};

struct CTARedirectRequest {
    int m_nReqNo = 0;
    int m_nTarget = 0;
    int m_nUseBridge = 0;
    std::string m_strBody;
};

struct CTARawRequest {
    int m_nCmdNo = 0;
    std::string m_strOption;  // at most TA_RAW_MAX_OPTION bytes
    std::string m_strBody;
};

struct CTAVersionAnswer {
    WORD m_wProtocol = 0;
    std::string m_strServerName;
    std::string m_strServerVersion;
};

struct CTATfsUpBegin {
    std::string m_strRoute;
    std::int64_t m_nSize = 0;
    std::vector<BYTE> m_md5;  // 16 bytes of the whole file
    BYTE m_nOverwrite = 0;
};

struct CTATfsUpBeginAnswer {
    int m_nTransfer = 0;       // the server's handle of this transfer
    std::int64_t m_nHeld = 0;  // bytes the server holds already: the resume point
    std::string m_strServerPath;
};

struct CTATfsUpPiece {
    int m_nTransfer = 0;
    std::int64_t m_nOffset = 0;
    std::string m_strData;  // 1 to TA_TFS_MAX_PIECE bytes
};

struct CTATfsDownBeginAnswer {
    std::int64_t m_nSize = 0;
    std::vector<BYTE> m_md5;
    std::string m_strServerPath;
    std::string m_strFileName;  // the name the server gives the file
};

struct CTATfsDownPiece {
    std::string m_strRoute;
    std::int64_t m_nOffset = 0;
    int m_nWanted = 0;  // 1 to TA_TFS_MAX_PIECE
};

struct CTATfsDownPieceAnswer {
    std::int64_t m_nOffset = 0;
    std::string m_strData;  // at most TA_TFS_MAX_PIECE bytes
};

struct CTAPushMessage {
    int m_nPushType = 0;
    std::string m_strBody;
};

std::vector<BYTE> TABuildTqlRequest(const CTATqlRequest& request);
BOOL TAParseTqlRequest(const std::vector<BYTE>& body, CTATqlRequest& request);
std::vector<BYTE> TABuildRedirectRequest(const CTARedirectRequest& request);
BOOL TAParseRedirectRequest(const std::vector<BYTE>& body, CTARedirectRequest& request);
std::vector<BYTE> TABuildRawRequest(const CTARawRequest& request);
BOOL TAParseRawRequest(const std::vector<BYTE>& body, CTARawRequest& request);
std::vector<BYTE> TABuildVersionAnswer(const CTAVersionAnswer& answer);
BOOL TAParseVersionAnswer(const std::vector<BYTE>& body, CTAVersionAnswer& answer);

std::vector<BYTE> TABuildTfsUpBegin(const CTATfsUpBegin& request);
BOOL TAParseTfsUpBegin(const std::vector<BYTE>& body, CTATfsUpBegin& request);
std::vector<BYTE> TABuildTfsUpBeginAnswer(const CTATfsUpBeginAnswer& answer);
BOOL TAParseTfsUpBeginAnswer(const std::vector<BYTE>& body, CTATfsUpBeginAnswer& answer);
std::vector<BYTE> TABuildTfsUpPiece(const CTATfsUpPiece& request);
BOOL TAParseTfsUpPiece(const std::vector<BYTE>& body, CTATfsUpPiece& request);
// The piece answer and the end request carry one number each (bytes held;
// the transfer handle); the end answer the server path.
std::vector<BYTE> TABuildTfsHeld(std::int64_t nHeld);
BOOL TAParseTfsHeld(const std::vector<BYTE>& body, std::int64_t* pnHeld);
std::vector<BYTE> TABuildTfsUpEnd(int nTransfer);
BOOL TAParseTfsUpEnd(const std::vector<BYTE>& body, int* pnTransfer);
std::vector<BYTE> TABuildTfsServerPath(const std::string& strServerPath);
BOOL TAParseTfsServerPath(const std::vector<BYTE>& body, std::string& strServerPath);

std::vector<BYTE> TABuildTfsDownBegin(const std::string& strRoute);
BOOL TAParseTfsDownBegin(const std::vector<BYTE>& body, std::string& strRoute);
std::vector<BYTE> TABuildTfsDownBeginAnswer(const CTATfsDownBeginAnswer& answer);
BOOL TAParseTfsDownBeginAnswer(const std::vector<BYTE>& body, CTATfsDownBeginAnswer& answer);
std::vector<BYTE> TABuildTfsDownPiece(const CTATfsDownPiece& request);
BOOL TAParseTfsDownPiece(const std::vector<BYTE>& body, CTATfsDownPiece& request);
std::vector<BYTE> TABuildTfsDownPieceAnswer(const CTATfsDownPieceAnswer& answer);
BOOL TAParseTfsDownPieceAnswer(const std::vector<BYTE>& body, CTATfsDownPieceAnswer& answer);

std::vector<BYTE> TABuildPush(const CTAPushMessage& push);
BOOL TAParsePush(const std::vector<BYTE>& body, CTAPushMessage& push);

// Readers of the trading configuration jycfg/eTrade.xml: per securities
// firm (Classification/ITEM, keyed by QsId) its branches, the account-number
// ranges of each branch, its login modes, and the list of firms.
//
// The session bridge finds the branch of an account with LoadBranchMap and
// FindBranchByAccount; the other readers share the file layout.
//
//   <ProfileOfSystem>
//     <Classification>
//       <ITEM QsId= ClassificationName= QsTag= QsJc= HQSite= ... ZJZHMaxLen=>
//         <Branch><ITEM ID= Name= NoPrefix= HostType= Prefix=/>...</Branch>
//         <BranchMap MUSTACCOUNTLEN= HEADLEN=>
//           <yybs><ITEM ID= HostType= Prefix="from-to;from-to;..."/>...</yybs>
//         </BranchMap>
//         <LoginMode><ITEM AccountType= Prompt= HostType=/>...</LoginMode>
//
// Missing attributes read as empty texts (numbers 0). Records are filled in
// place and must be zeroed by the caller; a firm that is not in the file
// leaves them as they were.
//
// Thread-safety: none needed; each call reads its own document into the
// caller's record.
#pragma once

#include "vezeveza/gnu2win.h"

#define BROKER_MAX_BRANCHES 500
#define BROKER_MAX_RANGE_BRANCHES 30
#define BROKER_MAX_RANGES 10
#define BROKER_MAX_LOGIN_MODES 20
#define BROKER_MAX_FIRMS 150

struct BRANCHITEM {
    char szID[7];
    char szName[51];
    char chNoPrefix;  // the first character of NoPrefix
    long nHostType;
    char szPrefix[11];
};

struct BRANCHRANGE {
    long nFrom;
    long nTo;
};

struct RANGEBRANCH {
    WORD wID;
    WORD wHostType;
    int nRangeCount;
    BRANCHRANGE aRanges[BROKER_MAX_RANGES];
};

struct BRANCHMAP {
    int nBranchCount;
    BRANCHITEM aBranches[BROKER_MAX_BRANCHES];
    int nMustAccountLen;
    // How many leading characters of an account number the ranges compare.
    int nHeadLen;
    int nRangeBranchCount;
    RANGEBRANCH aRangeBranches[BROKER_MAX_RANGE_BRANCHES];
};

struct LOGINMODE {
    int nAccountType;
    char szPrompt[21];
    char szHostType[21];
};

struct LOGINMODELIST {
    int nCount;
    LOGINMODE aModes[BROKER_MAX_LOGIN_MODES];
};

struct FIRMITEM {
    int nQsId;
    char szClassificationName[64];
    char szQsTag[64];
    char szQsJc[64];
    int nHQSite;
    int nPtjySite;
    int nXyjySite;
    int nQhjySite;
    int nOTCjySite;
    int nMustTXMM;
    int nMustDTKL;
    int nZJZHMaxLen;
};

struct FIRMLIST {
    int nCount;
    FIRMITEM aFirms[BROKER_MAX_FIRMS];
};

// Fills the record with the firm's branches (at most 500), account-length
// settings and range branches (at most 30, ten ranges each; a Prefix is
// read up to its first empty ";" field). TRUE when the file was read, even
// when no firm has the id.
BOOL LoadBranchMap(const char* lpszPath, BRANCHMAP* pMap, int nQsId);
// The id of the first range branch, in file order, with a range holding the
// account's first head-length characters (at most 31) read as a decimal
// number; -1 when none does or for a null account. nQsId is not used.
int FindBranchByAccount(int nQsId, const BRANCHMAP* pMap, const char* lpszAccount);
// The firm's login modes (at most 20). TRUE when the file was read.
BOOL LoadLoginModes(const char* lpszPath, LOGINMODELIST* pModes, int nQsId);
// Every firm (at most 150). TRUE when the file was read.
BOOL LoadFirmList(const char* lpszPath, FIRMLIST* pFirms);
// For account types 8 and 9 and a total length above 0: the branch's Prefix
// (its ID when empty), zeros, then the account, nTotalLength characters in
// all, terminated in the output. FALSE for any other type, a branch index
// outside the list, an empty account or prefix, a branch whose NoPrefix is
// not "0", a prefix and account longer than the total, or an output of
// nTotalLength bytes or fewer.
BOOL BuildPrefixedAccount(const BRANCHMAP* pMap, int nBranch, int nTotalLength, int nAccountType,
                          const char* lpszAccount, char* pOutput, int nSize);
// Removes leading and trailing blanks (spaces and tabs) in place; returns
// the text (null for null).
char* TrimBlanks(char* lpszText);

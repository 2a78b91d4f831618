// What a TC job may write to a log of a request or answer record: the
// fields of every row as "F<id>=<value>|", rows separated by CR LF, with
// the value of every secret field (passwords, the session text, and any
// field the request's parameters enciphered) replaced by "******". The raw
// record is never logged: enciphered values in it can be deciphered with a
// key every client holds.
//
// Thread-safety: none needed; works on the caller's copy.
#pragma once

#include <string>

#include "vezeveza/gnu2win.h"

class CIXDict;
class CTcParameterSet;

// Trade password (134), communication password (138), new password (136),
// the login passwords of function 98 (1238, 1239) and the session text
// (1248).
BOOL TcIsSecretField(WORD wFieldID);

// The loggable form of an IX record text of the structure (read with the
// dictionary when it has no field tag of its own; may be null). Fields that
// pParams (may be null) marks as enciphered count as secret too. An empty
// text when the record cannot be read.
std::string TcFormatRecordForLog(const char* pText, DWORD dwLength, WORD wStructID, CIXDict* pDict,
                                 const CTcParameterSet* pParams);

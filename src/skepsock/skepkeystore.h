// The key records of the peer protocol's key store and certificates.
//
// A sealed key pair (key files and the key store of the ini-file registry)
// is the record
//   0  4  "SKPK"
//   4  4  key type (TPKI)
//   8  4  key bits (TPKI::GetKeyBits of the type and size index)
//  12  4  public record length n
//  16  4  private record length m
//  20  n  public record, then m bytes of private record
// padded with zeros to a multiple of 8 bytes and enciphered with Blowfish
// (ECB) under the store's key text. All integers little-endian. Opening
// refuses a record whose type, bits or lengths differ from what the key
// type and size give, or whose pair does not work.
//
// A certificate file ("*.pfx") is plain:
//   0  4  "SKCT"
//   4  4  key type
//   8  4  hash type of its signatures (THashRender)
//  12  4  public record length n
//  16  n  public record
//
// The routines keep no state and may run on any thread.
#pragma once

#include <vector>

#include "vezeveza/gnu2win.h"

// The slots of the records.
inline constexpr int kSkepPublicSlot = 1024;
inline constexpr int kSkepPrivateSlot = 3072;

// Generates a key pair of the type and size index and checks it; false when
// no working pair comes out.
BOOL clibMakeKeyPair(int nKeyType, int nIndex, BYTE* pPublic, int* pnPublic, BYTE* pPrivate,
                     int* pnPrivate);
// The sealed record of a key pair.
std::vector<BYTE> clibSealKeyPair(int nKeyType, int nIndex, const BYTE* pPublic, int nPublic,
                                  const BYTE* pPrivate, int nPrivate, const char* lpszKey);
// Opens a sealed record made for that type and size index into the slots;
// false when it is not one.
BOOL clibOpenKeyPair(const BYTE* pData, int nLength, int nKeyType, int nIndex, const char* lpszKey,
                     BYTE* pPublic, int* pnPublic, BYTE* pPrivate, int* pnPrivate);
// A certificate file's content; false when it is not one. *pPublic is the
// public record in a slot of kSkepPublicSlot bytes, zeros behind it, as
// every key record is handed to the key readers.
BOOL clibParseCertificate(const BYTE* pData, int nLength, int* pnKeyType, int* pnHashType,
                          std::vector<BYTE>* pPublic);
std::vector<BYTE> clibMakeCertificate(int nKeyType, int nHashType, const BYTE* pPublic,
                                      int nPublic);

// The string ciphers of the session bridge: DES as hex text (the user
// interface's DES helpers), the password encoding that trading servers
// expect of a stored password (PasswordCrypt), and the suffix cipher of the
// user interface's token text (BlowfishEndCrypt). Their keys are settings
// (CipherKeys.h).
//
// PasswordCrypt is an encoding the servers expect, not a protection: the
// key is known to every installation. Nothing stores its output.
//
// Thread-safety: reentrant; each call keys a cipher context of its own.
#pragma once

#include <QByteArray>

// Encrypt: single DES (ECB) of the text, zero-padded to whole 8-byte blocks,
// under the first 8 bytes of the key text (zero-padded), as lower-case hex.
// Decrypt: the hex text (a pair that is not hex gives 0xFF) DES-decrypted
// with the same key, up to the first zero byte; empty unless the hex length
// is a multiple of 16 (whole blocks). A null or empty text, or a null key,
// gives an empty result.
QByteArray DesHexCrypt(const char* pszText, const char* pszKey, bool bEncrypt);

// Replaces the C string in the zero-filled buffer by its encoding: three-key
// DES (the DES family's mode 3, 24-byte units) under the password key of the
// text zero-padded to whole units, in standard Base64. Answers 1. Answers 0,
// with the buffer cleared and a warning logged, for a null buffer, when the
// padded text does not lie wholly before the buffer's end, or when the
// Base64 text and its terminator would not fit: a text is never cut (with a
// 1,024-byte buffer, texts of up to 744 bytes fit). An empty text gives an
// empty text.
int PasswordCrypt(char* pszBuffer, int nBufLen);

// The text with "_end" appended (cut to 1,023 bytes), zero-padded to the
// next multiple of 8 above its length (1 to 8 zero bytes), Blowfish-ECB
// enciphered under the suffix key, written as upper-case hex (bHex) or
// standard Base64 into the output, cut to its size and terminated.
void BlowfishEndCrypt(const char* pszText, bool bHex, char* pszOut, int nOutSize);
// The name the user-interface helpers call it by.
inline void BlowfishStringCrypt(const char* pszText, bool bHex, char* pszOut, int nOutSize) {
    BlowfishEndCrypt(pszText, bHex, pszOut, nOutSize);
}

// Plain single-DES routines with signed result codes, independent of the DES
// family's key texts: the key bytes are the DES key itself (at most 8, zero-
// padded). The session bridge's password cipher stores passwords with them.
// Both routines follow FIPS 46-3, so any standard DES ECB with zero padding
// reads and writes the same bytes. No state; re-entrant.
#pragma once

#include <cstdint>

// Encrypts data in 8-byte blocks (the last one zero-padded) into out; no
// length field is added. A key length of 0 takes the key as a text, a data
// length of 0 the data as a text. outLength (optional) holds the capacity on
// entry (0: not stated) and the bytes written on success. Returns
//   -1  a negative key length, data length or *outLength
//   -3  a null key, data or out, or an empty key or data text
//   -2  a stated capacity below the data length rounded up to 8
//    0  success
int DesEncrypt(const void* key, int keyLength, const void* data, int dataLength, void* out,
               int* outLength);
// Decrypts each 8-byte block of data into out (padding included). Returns
//   -1  a negative key length, data length or capacity
//   -3  a null key, data or out, or an empty key text
//   -4  a data length of 0 or not a multiple of 8
//   -2  a capacity other than 0 below the data length
//    0  success
int DesDecrypt(const void* key, int keyLength, const void* data, int dataLength, void* out,
               int outCapacity);

// DES on one block held as 64 one-bit values (each byte 0 or 1, most
// significant bit first) under a key of 64 such values; direction 1
// encrypts, 0 decrypts. The bits of the result replace those of the block.
void DESBitCrypt(unsigned char block[64], const unsigned char key[64], int direction);

// DES CBC-MAC: each 8-byte piece of data (the last one zero-padded) is XORed
// into the previous cipher block (zero at the start) and encrypted; mac
// receives the last cipher block, zeros for empty data. A key length of 0
// takes the key as a text. Returns -1 for a negative length, -3 for a null
// pointer or an empty key text, 0 on success.
int DesCbcMac(const void* key, int keyLength, const void* data, int dataLength,
              unsigned char mac[8]);

// Settings of the IX module that peers and stored texts must agree on.
//
// Each has a default that every build of the system uses unless a deployment
// sets another value at start-up; tests pin the defaults, since changing one
// makes texts written before unreadable.
#pragma once

// The field-cipher key: 15 printable ASCII characters, used together with
// their terminating zero byte as a 16-byte Blowfish key. A deployment that
// talks to servers keyed differently sets its key with IXSetFieldCipherKey
// ("feature/ixfunc.h") before any data set exists.
#define IX_FIELD_CIPHER_DEFAULT_KEY "kiv.ix.field.01"

// The reversible digit scrambling of field values kept scrambled: each byte
// becomes three characters, the first from three consecutive characters
// starting at the base character (for the byte's hundreds digit 0 to 2),
// the other two the tens and units digits, each rotated modulo 10 by its own
// amount.
#define IX_SCRAMBLE_BASE_CHAR 'K'
#define IX_SCRAMBLE_TENS_ROTATION 3
#define IX_SCRAMBLE_UNITS_ROTATION 7

// The keys of the bridge's string ciphers, each a setting read from one
// place: the broker settings file's Frame/PwdCipherKey (the password
// cipher's key text, 13 printable characters by default) and
// Frame/EndCipherKey (the suffix cipher's Blowfish key, 20), when set and
// not empty; otherwise the build's defaults, the CMake cache values
// KIV_PWD_CIPHER_KEY and KIV_END_CIPHER_KEY. Every party that shares
// enciphered texts with this program must use the same keys.
//
// The keys are read on every use and never logged.
// Thread-safety: any thread.
#pragma once

#include <QByteArray>

QByteArray PasswordCipherKey();
QByteArray SuffixCipherKey();

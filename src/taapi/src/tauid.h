// The machine identifier the engine sends when it opens a link: 32
// lower-case hex digits, kept enciphered (Blowfish under the "UidKey"
// setting, as upper-case hex) in the file system.uid of the home folder.
// Thread-safety: call from one thread at a time (the engine's start-up).
#pragma once

#include <string>

// The identifier read from "<folder>/system.uid". When the file is missing
// or does not decipher to an identifier, a new random one is made and the
// file written (through a temporary file renamed over it); when the file
// cannot be written the new identifier is still returned. Empty only when
// no random bytes can be had.
std::string TALoadMachineUid(const char* pszFolder, const char* pszKey);

// THashRender: the digest front end. Its owner picks a hash type by number,
// feeds data and reads the digest without knowing the algorithm. The type
// numbers are part of the connection settings both ends share:
//
//   type  module   digest  what Update and Final mean
//   0     TMD2     16      Update appends; Final ends the message
//   1     TMD5     16      Update appends; Final ends the message
//   2     TSHA     20      Update appends; Final ends the message
//   3     TSHA1    20      Update digests its own data alone; Final copies it
//   4     TSHA2    28      SHA-224: Update restarts; Final may repeat
//   5     TSHA2    32      SHA-256, likewise
//   6     TSHA4    48      SHA-384, likewise
//   7     TSHA4    64      SHA-512, likewise
//   8     TSM3     32      the system's SM3, likewise
//
// So for types 3 to 8 a digest covers only the data of the last Update;
// callers needing several pieces use types 0 to 2 or join the pieces first.
//
// One object belongs to one connection and is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>

class THashModule;

class THashRender {
public:
    // Type 0 without a module: Update and Final fail until SetHashType.
    THashRender();
    virtual ~THashRender();

    // Deletes the current module, stores the type (an invalid one too) and
    // creates a fresh module of that type. False, leaving no module, for a
    // type outside 0 to 8.
    bool SetHashType(int type);
    // False without a module, or when the module refuses the data (null data
    // with a non-zero length).
    bool Update(const void* data, std::uint32_t length);
    // Writes DigestSize() bytes. False without a module or for a null buffer.
    bool Final(unsigned char* digest);
    // 0 without a module.
    std::uint32_t DigestSize() const;
    int GetHashType() const { return m_type; }
    // The display name of the stored type (GBK); "其它加密算法" outside 0 to 8.
    const char* GetHashName() const;

private:
    int m_type = 0;
    std::unique_ptr<THashModule> m_module;
};

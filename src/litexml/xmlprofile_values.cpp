// The typed value families of CXMLProfileSection: one traits record per
// kind gives its conversion from text, its text and its comparison; the
// families below apply them through the read rule and the mark rule of
// xmlprofile.cpp. Values are converted from at most 259 characters and
// formatted into 260 bytes.
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "litexml/xmlprofile.h"
#include "vezeveza/check.h"
#include "vezeveza/datetime.h"
#include "vezeveza/number.h"

namespace {

constexpr int kValueSize = 260;
constexpr int kIndexNameSize = 64;
constexpr DWORD kChildFlags = 2;
constexpr char kValAttr[] = "Val";

const char* ValAttr(const char* pszAttr) { return pszAttr ? pszAttr : kValAttr; }

const char* IndexName(int nIndex, char* pszName) {
    clibSnprintf(pszName, kIndexNameSize, "F%d", nIndex);
    return pszName;
}

// Integers read by atol, written "%d"; the narrow kinds keep their low bits.
template <class T>
struct KSigned {
    using Type = T;
    static T Parse(const char* psz) { return static_cast<T>(std::atol(psz)); }
    static void Format(T value, char* pszOut) {
        clibSnprintf(pszOut, kValueSize, "%d", static_cast<int>(value));
    }
};

// Integers read by clibStrToUInt (decimal or "0x" hexadecimal), written with
// the format given.
template <class T, bool bUnsignedText>
struct KUnsigned {
    using Type = T;
    static T Parse(const char* psz) { return static_cast<T>(clibStrToUInt(psz)); }
    static void Format(T value, char* pszOut) {
        if (bUnsignedText) {
            clibSnprintf(pszOut, kValueSize, "%u", static_cast<unsigned>(value));
        } else {
            clibSnprintf(pszOut, kValueSize, "%d", static_cast<int>(value));
        }
    }
};

using KChar = KSigned<signed char>;
using KShort = KSigned<short>;
using KInt32 = KSigned<std::int32_t>;
using KInt = KSigned<int>;
using KByte = KUnsigned<BYTE, false>;
using KUShort = KUnsigned<unsigned short, false>;
using KWord = KUnsigned<WORD, false>;
// Written "%d": values of 2^31 and more come out negative and read back
// unchanged through clibStrToUInt.
using KUInt = KUnsigned<UINT, false>;
using KUInt32 = KUnsigned<std::uint32_t, true>;
using KDWord = KUnsigned<DWORD, true>;
using KUIntArray = KUnsigned<UINT, true>;

template <class T>
struct KSigned64 {
    using Type = T;
    static T Parse(const char* psz) { return static_cast<T>(clibStrToInt64(psz)); }
    static void Format(T value, char* pszOut) {
        clibSnprintf(pszOut, kValueSize, "%lld", static_cast<long long>(value));
    }
};

template <class T>
struct KUnsigned64 {
    using Type = T;
    static T Parse(const char* psz) { return static_cast<T>(clibStrToUInt64(psz)); }
    static void Format(T value, char* pszOut) {
        clibSnprintf(pszOut, kValueSize, "%llu", static_cast<unsigned long long>(value));
    }
};

using KInt64 = KSigned64<std::int64_t>;
using KLong = KSigned64<long>;
using KUInt64 = KUnsigned64<std::uint64_t>;
using KULong = KUnsigned64<unsigned long>;

struct KIntPtr {
    using Type = std::intptr_t;
    static Type Parse(const char* psz) { return static_cast<Type>(std::atol(psz)); }
    static void Format(Type value, char* pszOut) {
        clibSnprintf(pszOut, kValueSize, "%llu", static_cast<unsigned long long>(value));
    }
};

// "%p" texts begin with "0x", so a written pointer reads back as 0.
struct KPointer {
    using Type = void*;
    static Type Parse(const char* psz) {
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(std::atol(psz)));
    }
    static void Format(Type value, char* pszOut) { clibSnprintf(pszOut, kValueSize, "%p", value); }
};

struct KBool {
    using Type = bool;
    static Type Parse(const char* psz) { return clibStrToBool(psz) != FALSE; }
    static void Format(Type value, char* pszOut) { clibBoolToStr(value, pszOut, kValueSize); }
};

struct KFloat {
    using Type = float;
    static Type Parse(const char* psz) { return static_cast<float>(std::atof(psz)); }
    static void Format(Type value, char* pszOut) {
        clibSnprintf(pszOut, kValueSize, "%f", static_cast<double>(value));
    }
};

struct KDouble {
    using Type = double;
    static Type Parse(const char* psz) { return std::atof(psz); }
    static void Format(Type value, char* pszOut) { clibSnprintf(pszOut, kValueSize, "%f", value); }
};

struct KTime {
    using Type = time_t;
    static Type Parse(const char* psz) { return clibDateTimeStrToTime(psz); }
    static void Format(Type value, char* pszOut) {
        clibTimeToDateTimeStr(value, pszOut, kValueSize);
    }
};

struct KColor {
    using Type = DWORD;
    static Type Parse(const char* psz) { return clibStrToColor(psz); }
    static void Format(Type value, char* pszOut) { clibColorToStr(value, pszOut, kValueSize); }
};

struct KHash {
    using Type = CHash16;
    static Type Parse(const char* psz) { return clibHexToHash16(psz); }
    static void Format(const Type& value, char* pszOut) {
        clibHash16ToHex(value, pszOut, kValueSize);
    }
};

struct KRect {
    using Type = RECT;
    static Type Parse(const char* psz) { return clibStrToRect(psz); }
    static void Format(const Type& value, char* pszOut) {
        clibRectToStr(value, pszOut, kValueSize);
    }
};

struct KPoint {
    using Type = POINT;
    static Type Parse(const char* psz) { return clibStrToPoint(psz); }
    static void Format(const Type& value, char* pszOut) {
        clibPointToStr(value, pszOut, kValueSize);
    }
};

struct KSize {
    using Type = SIZE;
    static Type Parse(const char* psz) { return clibStrToSize(psz); }
    static void Format(const Type& value, char* pszOut) {
        clibSizeToStr(value, pszOut, kValueSize);
    }
};

// Equality at the kind's width: numbers compare as numbers (a NaN never
// equals, 0.0 equals -0.0), records byte for byte.
template <class T>
bool SameValue(const T& a, const T& b) {
    if constexpr (std::is_arithmetic_v<T> || std::is_pointer_v<T>) {
        return a == b;
    } else {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
}

// The text cut to 259 characters, converted.
template <class K>
typename K::Type ParseCut(const char* pszText) {
    char szValue[kValueSize] = {};
    std::strncpy(szValue, pszText, kValueSize - 1);
    return K::Parse(szValue);
}

}  // namespace

struct CXMLProfileValueOps {
    template <class K>
    static typename K::Type GetDefault(const CXMLProfileSection& section, const char* pszName,
                                       typename K::Type fallback) {
        const char* pszText = section.DefaultsText(pszName);
        return pszText ? ParseCut<K>(pszText) : fallback;
    }

    template <class K>
    static BOOL Read(const CXMLProfileSection& section, const char* pszName,
                     typename K::Type* pValue, typename K::Type def) {
        const char* pszText = section.LookUp(pszName);
        *pValue = pszText ? ParseCut<K>(pszText) : def;
        return pszText ? TRUE : FALSE;
    }

    template <class K>
    static BOOL Write(CXMLProfileSection& section, const char* pszName, typename K::Type value) {
        char szValue[kValueSize] = {};
        K::Format(value, szValue);
        return section.WriteString(pszName, szValue);
    }

    template <class K>
    static BOOL Exchange(CXMLProfileSection& section, const char* pszName, typename K::Type* pValue,
                         typename K::Type def) {
        if (section.IsLoading()) return Read<K>(section, pszName, pValue, def);
        typename K::Type effective = GetDefault<K>(section, pszName, def);
        if (section.HasDefaultMarks() && SameValue(*pValue, effective)) {
            return section.WriteDefault(pszName);
        }
        return Write<K>(section, pszName, *pValue);
    }
};

// ---- Texts ----

const char* CXMLProfileSection::GetDefaultString(const char* pszName,
                                                 const char* pszFallback) const {
    const char* pszText = DefaultsText(pszName);
    return pszText ? pszText : pszFallback;
}

BOOL CXMLProfileSection::ReadArrayString(int nIndex, char* pszBuffer, int nSize,
                                         const char* pszDefault) const {
    char szName[kIndexNameSize];
    return ReadString(IndexName(nIndex, szName), pszBuffer, nSize, pszDefault);
}

BOOL CXMLProfileSection::ReadChildString(const char* pszChild, const char* pszAttr, char* pszBuffer,
                                         int nSize, const char* pszDefault) {
    return CXMLProfileSection(*this, pszChild, kChildFlags)
        .ReadString(ValAttr(pszAttr), pszBuffer, nSize, pszDefault);
}

BOOL CXMLProfileSection::ReadSubChildString(const char* pszChild, const char* pszItem,
                                            char* pszBuffer, int nSize, const char* pszDefault) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags)
        .ReadString(kValAttr, pszBuffer, nSize, pszDefault);
}

BOOL CXMLProfileSection::WriteArrayByte(int nIndex, BYTE value) {
    char szName[kIndexNameSize];
    return CXMLProfileValueOps::Write<KByte>(*this, IndexName(nIndex, szName), value);
}

BOOL CXMLProfileSection::WriteArrayInt(int nIndex, int value) {
    char szName[kIndexNameSize];
    return CXMLProfileValueOps::Write<KInt>(*this, IndexName(nIndex, szName), value);
}

BOOL CXMLProfileSection::WriteArrayUInt(int nIndex, UINT value) {
    char szName[kIndexNameSize];
    return CXMLProfileValueOps::Write<KUIntArray>(*this, IndexName(nIndex, szName), value);
}

BOOL CXMLProfileSection::WriteArrayString(int nIndex, const char* pszText) {
    char szName[kIndexNameSize];
    return WriteString(IndexName(nIndex, szName), pszText);
}

BOOL CXMLProfileSection::WriteChildString(const char* pszChild, const char* pszAttr,
                                          const char* pszText) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WriteString(ValAttr(pszAttr), pszText);
}

BOOL CXMLProfileSection::WriteSubChildString(const char* pszChild, const char* pszItem,
                                             const char* pszText) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).WriteString(kValAttr, pszText);
}

BOOL CXMLProfileSection::ExchangeString(const char* pszName, char* pszBuffer, int nSize,
                                        const char* pszDefault) {
    if (IsLoading()) return ReadString(pszName, pszBuffer, nSize, pszDefault);
    const char* pszEffective = DefaultsText(pszName);
    if (!pszEffective) pszEffective = pszDefault ? pszDefault : "";
    const char* pszValue = pszBuffer ? pszBuffer : "";
    if (HasDefaultMarks() && std::strcmp(pszValue, pszEffective) == 0) return WriteDefault(pszName);
    return WriteString(pszName, pszValue);
}

// ---- The families, one member per kind ----

signed char CXMLProfileSection::GetDefaultChar(const char* pszName, signed char fallback) const {
    return CXMLProfileValueOps::GetDefault<KChar>(*this, pszName, fallback);
}
BYTE CXMLProfileSection::GetDefaultByte(const char* pszName, BYTE fallback) const {
    return CXMLProfileValueOps::GetDefault<KByte>(*this, pszName, fallback);
}
short CXMLProfileSection::GetDefaultShort(const char* pszName, short fallback) const {
    return CXMLProfileValueOps::GetDefault<KShort>(*this, pszName, fallback);
}
unsigned short CXMLProfileSection::GetDefaultUShort(const char* pszName,
                                                    unsigned short fallback) const {
    return CXMLProfileValueOps::GetDefault<KUShort>(*this, pszName, fallback);
}
std::int32_t CXMLProfileSection::GetDefaultInt32(const char* pszName, std::int32_t fallback) const {
    return CXMLProfileValueOps::GetDefault<KInt32>(*this, pszName, fallback);
}
std::uint32_t CXMLProfileSection::GetDefaultUInt32(const char* pszName,
                                                   std::uint32_t fallback) const {
    return CXMLProfileValueOps::GetDefault<KUInt32>(*this, pszName, fallback);
}
int CXMLProfileSection::GetDefaultInt(const char* pszName, int fallback) const {
    return CXMLProfileValueOps::GetDefault<KInt>(*this, pszName, fallback);
}
UINT CXMLProfileSection::GetDefaultUInt(const char* pszName, UINT fallback) const {
    return CXMLProfileValueOps::GetDefault<KUInt>(*this, pszName, fallback);
}
std::int64_t CXMLProfileSection::GetDefaultInt64(const char* pszName, std::int64_t fallback) const {
    return CXMLProfileValueOps::GetDefault<KInt64>(*this, pszName, fallback);
}
std::uint64_t CXMLProfileSection::GetDefaultUInt64(const char* pszName,
                                                   std::uint64_t fallback) const {
    return CXMLProfileValueOps::GetDefault<KUInt64>(*this, pszName, fallback);
}
std::intptr_t CXMLProfileSection::GetDefaultIntPtr(const char* pszName,
                                                   std::intptr_t fallback) const {
    return CXMLProfileValueOps::GetDefault<KIntPtr>(*this, pszName, fallback);
}
long CXMLProfileSection::GetDefaultLong(const char* pszName, long fallback) const {
    return CXMLProfileValueOps::GetDefault<KLong>(*this, pszName, fallback);
}
unsigned long CXMLProfileSection::GetDefaultULong(const char* pszName,
                                                  unsigned long fallback) const {
    return CXMLProfileValueOps::GetDefault<KULong>(*this, pszName, fallback);
}
WORD CXMLProfileSection::GetDefaultWord(const char* pszName, WORD fallback) const {
    return CXMLProfileValueOps::GetDefault<KWord>(*this, pszName, fallback);
}
DWORD CXMLProfileSection::GetDefaultDWord(const char* pszName, DWORD fallback) const {
    return CXMLProfileValueOps::GetDefault<KDWord>(*this, pszName, fallback);
}
void* CXMLProfileSection::GetDefaultPointer(const char* pszName, void* fallback) const {
    return CXMLProfileValueOps::GetDefault<KPointer>(*this, pszName, fallback);
}
bool CXMLProfileSection::GetDefaultBool(const char* pszName, bool fallback) const {
    return CXMLProfileValueOps::GetDefault<KBool>(*this, pszName, fallback);
}
float CXMLProfileSection::GetDefaultFloat(const char* pszName, float fallback) const {
    return CXMLProfileValueOps::GetDefault<KFloat>(*this, pszName, fallback);
}
double CXMLProfileSection::GetDefaultDouble(const char* pszName, double fallback) const {
    return CXMLProfileValueOps::GetDefault<KDouble>(*this, pszName, fallback);
}
time_t CXMLProfileSection::GetDefaultTime(const char* pszName, time_t fallback) const {
    return CXMLProfileValueOps::GetDefault<KTime>(*this, pszName, fallback);
}
DWORD CXMLProfileSection::GetDefaultColor(const char* pszName, DWORD fallback) const {
    return CXMLProfileValueOps::GetDefault<KColor>(*this, pszName, fallback);
}
CHash16 CXMLProfileSection::GetDefaultHash(const char* pszName, CHash16 fallback) const {
    return CXMLProfileValueOps::GetDefault<KHash>(*this, pszName, fallback);
}
RECT CXMLProfileSection::GetDefaultRect(const char* pszName, RECT fallback) const {
    return CXMLProfileValueOps::GetDefault<KRect>(*this, pszName, fallback);
}
POINT CXMLProfileSection::GetDefaultPoint(const char* pszName, POINT fallback) const {
    return CXMLProfileValueOps::GetDefault<KPoint>(*this, pszName, fallback);
}
SIZE CXMLProfileSection::GetDefaultSize(const char* pszName, SIZE fallback) const {
    return CXMLProfileValueOps::GetDefault<KSize>(*this, pszName, fallback);
}

BOOL CXMLProfileSection::ReadChar(const char* pszName, signed char* pValue, signed char def) const {
    return CXMLProfileValueOps::Read<KChar>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadByte(const char* pszName, BYTE* pValue, BYTE def) const {
    return CXMLProfileValueOps::Read<KByte>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadShort(const char* pszName, short* pValue, short def) const {
    return CXMLProfileValueOps::Read<KShort>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadUShort(const char* pszName, unsigned short* pValue,
                                    unsigned short def) const {
    return CXMLProfileValueOps::Read<KUShort>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadInt32(const char* pszName, std::int32_t* pValue,
                                   std::int32_t def) const {
    return CXMLProfileValueOps::Read<KInt32>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadUInt32(const char* pszName, std::uint32_t* pValue,
                                    std::uint32_t def) const {
    return CXMLProfileValueOps::Read<KUInt32>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadInt(const char* pszName, int* pValue, int def) const {
    return CXMLProfileValueOps::Read<KInt>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadUInt(const char* pszName, UINT* pValue, UINT def) const {
    return CXMLProfileValueOps::Read<KUInt>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadInt64(const char* pszName, std::int64_t* pValue,
                                   std::int64_t def) const {
    return CXMLProfileValueOps::Read<KInt64>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadUInt64(const char* pszName, std::uint64_t* pValue,
                                    std::uint64_t def) const {
    return CXMLProfileValueOps::Read<KUInt64>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadIntPtr(const char* pszName, std::intptr_t* pValue,
                                    std::intptr_t def) const {
    return CXMLProfileValueOps::Read<KIntPtr>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadLong(const char* pszName, long* pValue, long def) const {
    return CXMLProfileValueOps::Read<KLong>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadULong(const char* pszName, unsigned long* pValue,
                                   unsigned long def) const {
    return CXMLProfileValueOps::Read<KULong>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadWord(const char* pszName, WORD* pValue, WORD def) const {
    return CXMLProfileValueOps::Read<KWord>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadDWord(const char* pszName, DWORD* pValue, DWORD def) const {
    return CXMLProfileValueOps::Read<KDWord>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadPointer(const char* pszName, void** pValue, void* def) const {
    return CXMLProfileValueOps::Read<KPointer>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadBool(const char* pszName, bool* pValue, bool def) const {
    return CXMLProfileValueOps::Read<KBool>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadFloat(const char* pszName, float* pValue, float def) const {
    return CXMLProfileValueOps::Read<KFloat>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadDouble(const char* pszName, double* pValue, double def) const {
    return CXMLProfileValueOps::Read<KDouble>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadTime(const char* pszName, time_t* pValue, time_t def) const {
    return CXMLProfileValueOps::Read<KTime>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadColor(const char* pszName, DWORD* pValue, DWORD def) const {
    return CXMLProfileValueOps::Read<KColor>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadHash(const char* pszName, CHash16* pValue, CHash16 def) const {
    return CXMLProfileValueOps::Read<KHash>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadRect(const char* pszName, RECT* pValue, RECT def) const {
    return CXMLProfileValueOps::Read<KRect>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadPoint(const char* pszName, POINT* pValue, POINT def) const {
    return CXMLProfileValueOps::Read<KPoint>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ReadSize(const char* pszName, SIZE* pValue, SIZE def) const {
    return CXMLProfileValueOps::Read<KSize>(*this, pszName, pValue, def);
}

signed char CXMLProfileSection::GetChar(const char* pszName, signed char def) const {
    signed char value = def;
    ReadChar(pszName, &value, def);
    return value;
}
BYTE CXMLProfileSection::GetByte(const char* pszName, BYTE def) const {
    BYTE value = def;
    ReadByte(pszName, &value, def);
    return value;
}
short CXMLProfileSection::GetShort(const char* pszName, short def) const {
    short value = def;
    ReadShort(pszName, &value, def);
    return value;
}
unsigned short CXMLProfileSection::GetUShort(const char* pszName, unsigned short def) const {
    unsigned short value = def;
    ReadUShort(pszName, &value, def);
    return value;
}
std::int32_t CXMLProfileSection::GetInt32(const char* pszName, std::int32_t def) const {
    std::int32_t value = def;
    ReadInt32(pszName, &value, def);
    return value;
}
std::uint32_t CXMLProfileSection::GetUInt32(const char* pszName, std::uint32_t def) const {
    std::uint32_t value = def;
    ReadUInt32(pszName, &value, def);
    return value;
}
int CXMLProfileSection::GetInt(const char* pszName, int def) const {
    int value = def;
    ReadInt(pszName, &value, def);
    return value;
}
UINT CXMLProfileSection::GetUInt(const char* pszName, UINT def) const {
    UINT value = def;
    ReadUInt(pszName, &value, def);
    return value;
}
WORD CXMLProfileSection::GetWord(const char* pszName, WORD def) const {
    WORD value = def;
    ReadWord(pszName, &value, def);
    return value;
}
DWORD CXMLProfileSection::GetDWord(const char* pszName, DWORD def) const {
    DWORD value = def;
    ReadDWord(pszName, &value, def);
    return value;
}
void* CXMLProfileSection::GetPointer(const char* pszName, void* def) const {
    void* value = def;
    ReadPointer(pszName, &value, def);
    return value;
}
bool CXMLProfileSection::GetBool(const char* pszName, bool def) const {
    bool value = def;
    ReadBool(pszName, &value, def);
    return value;
}
float CXMLProfileSection::GetFloat(const char* pszName, float def) const {
    float value = def;
    ReadFloat(pszName, &value, def);
    return value;
}
double CXMLProfileSection::GetDouble(const char* pszName, double def) const {
    double value = def;
    ReadDouble(pszName, &value, def);
    return value;
}
time_t CXMLProfileSection::GetTime(const char* pszName, time_t def) const {
    time_t value = def;
    ReadTime(pszName, &value, def);
    return value;
}
DWORD CXMLProfileSection::GetColor(const char* pszName, DWORD def) const {
    DWORD value = def;
    ReadColor(pszName, &value, def);
    return value;
}
CHash16 CXMLProfileSection::GetHash(const char* pszName, CHash16 def) const {
    CHash16 value = def;
    ReadHash(pszName, &value, def);
    return value;
}
RECT CXMLProfileSection::GetRect(const char* pszName, RECT def) const {
    RECT value = def;
    ReadRect(pszName, &value, def);
    return value;
}
POINT CXMLProfileSection::GetPoint(const char* pszName, POINT def) const {
    POINT value = def;
    ReadPoint(pszName, &value, def);
    return value;
}
SIZE CXMLProfileSection::GetSize(const char* pszName, SIZE def) const {
    SIZE value = def;
    ReadSize(pszName, &value, def);
    return value;
}

BOOL CXMLProfileSection::ReadArrayByte(int nIndex, BYTE* pValue, BYTE def) const {
    char szName[kIndexNameSize];
    return ReadByte(IndexName(nIndex, szName), pValue, def);
}
BOOL CXMLProfileSection::ReadArrayInt(int nIndex, int* pValue, int def) const {
    char szName[kIndexNameSize];
    return ReadInt(IndexName(nIndex, szName), pValue, def);
}
BOOL CXMLProfileSection::ReadArrayUInt(int nIndex, UINT* pValue, UINT def) const {
    char szName[kIndexNameSize];
    return ReadUInt(IndexName(nIndex, szName), pValue, def);
}

BOOL CXMLProfileSection::ReadChildChar(const char* pszChild, const char* pszAttr,
                                       signed char* pValue, signed char def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).ReadChar(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildByte(const char* pszChild, const char* pszAttr, BYTE* pValue,
                                       BYTE def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).ReadByte(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildShort(const char* pszChild, const char* pszAttr, short* pValue,
                                        short def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags)
        .ReadShort(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildUShort(const char* pszChild, const char* pszAttr,
                                         unsigned short* pValue, unsigned short def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags)
        .ReadUShort(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildInt32(const char* pszChild, const char* pszAttr,
                                        std::int32_t* pValue, std::int32_t def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags)
        .ReadInt32(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildUInt32(const char* pszChild, const char* pszAttr,
                                         std::uint32_t* pValue, std::uint32_t def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags)
        .ReadUInt32(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildInt(const char* pszChild, const char* pszAttr, int* pValue,
                                      int def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).ReadInt(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildUInt(const char* pszChild, const char* pszAttr, UINT* pValue,
                                       UINT def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).ReadUInt(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildWord(const char* pszChild, const char* pszAttr, WORD* pValue,
                                       WORD def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).ReadWord(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildDWord(const char* pszChild, const char* pszAttr, DWORD* pValue,
                                        DWORD def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags)
        .ReadDWord(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildPointer(const char* pszChild, const char* pszAttr, void** pValue,
                                          void* def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags)
        .ReadPointer(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildBool(const char* pszChild, const char* pszAttr, bool* pValue,
                                       bool def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).ReadBool(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildFloat(const char* pszChild, const char* pszAttr, float* pValue,
                                        float def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags)
        .ReadFloat(ValAttr(pszAttr), pValue, def);
}
BOOL CXMLProfileSection::ReadChildDouble(const char* pszChild, const char* pszAttr, double* pValue,
                                         double def) {
    return CXMLProfileSection(*this, pszChild, kChildFlags)
        .ReadDouble(ValAttr(pszAttr), pValue, def);
}

BOOL CXMLProfileSection::ReadSubChildChar(const char* pszChild, const char* pszItem,
                                          signed char* pValue, signed char def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadChar(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildByte(const char* pszChild, const char* pszItem, BYTE* pValue,
                                          BYTE def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadByte(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildShort(const char* pszChild, const char* pszItem, short* pValue,
                                           short def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadShort(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildUShort(const char* pszChild, const char* pszItem,
                                            unsigned short* pValue, unsigned short def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadUShort(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildInt32(const char* pszChild, const char* pszItem,
                                           std::int32_t* pValue, std::int32_t def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadInt32(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildUInt32(const char* pszChild, const char* pszItem,
                                            std::uint32_t* pValue, std::uint32_t def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadUInt32(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildInt(const char* pszChild, const char* pszItem, int* pValue,
                                         int def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadInt(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildUInt(const char* pszChild, const char* pszItem, UINT* pValue,
                                          UINT def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadUInt(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildWord(const char* pszChild, const char* pszItem, WORD* pValue,
                                          WORD def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadWord(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildDWord(const char* pszChild, const char* pszItem, DWORD* pValue,
                                           DWORD def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadDWord(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildPointer(const char* pszChild, const char* pszItem,
                                             void** pValue, void* def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadPointer(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildBool(const char* pszChild, const char* pszItem, bool* pValue,
                                          bool def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadBool(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildFloat(const char* pszChild, const char* pszItem, float* pValue,
                                           float def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadFloat(kValAttr, pValue, def);
}
BOOL CXMLProfileSection::ReadSubChildDouble(const char* pszChild, const char* pszItem,
                                            double* pValue, double def) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).ReadDouble(kValAttr, pValue, def);
}

BOOL CXMLProfileSection::WriteChar(const char* pszName, signed char value) {
    return CXMLProfileValueOps::Write<KChar>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteByte(const char* pszName, BYTE value) {
    return CXMLProfileValueOps::Write<KByte>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteShort(const char* pszName, short value) {
    return CXMLProfileValueOps::Write<KShort>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteUShort(const char* pszName, unsigned short value) {
    return CXMLProfileValueOps::Write<KUShort>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteInt32(const char* pszName, std::int32_t value) {
    return CXMLProfileValueOps::Write<KInt32>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteUInt32(const char* pszName, std::uint32_t value) {
    return CXMLProfileValueOps::Write<KUInt32>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteInt(const char* pszName, int value) {
    return CXMLProfileValueOps::Write<KInt>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteUInt(const char* pszName, UINT value) {
    return CXMLProfileValueOps::Write<KUInt>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteInt64(const char* pszName, std::int64_t value) {
    return CXMLProfileValueOps::Write<KInt64>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteUInt64(const char* pszName, std::uint64_t value) {
    return CXMLProfileValueOps::Write<KUInt64>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteIntPtr(const char* pszName, std::intptr_t value) {
    return CXMLProfileValueOps::Write<KIntPtr>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteLong(const char* pszName, long value) {
    return CXMLProfileValueOps::Write<KLong>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteULong(const char* pszName, unsigned long value) {
    return CXMLProfileValueOps::Write<KULong>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteWord(const char* pszName, WORD value) {
    return CXMLProfileValueOps::Write<KWord>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteDWord(const char* pszName, DWORD value) {
    return CXMLProfileValueOps::Write<KDWord>(*this, pszName, value);
}
BOOL CXMLProfileSection::WritePointer(const char* pszName, void* value) {
    return CXMLProfileValueOps::Write<KPointer>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteBool(const char* pszName, bool value) {
    return CXMLProfileValueOps::Write<KBool>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteFloat(const char* pszName, float value) {
    return CXMLProfileValueOps::Write<KFloat>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteDouble(const char* pszName, double value) {
    return CXMLProfileValueOps::Write<KDouble>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteTime(const char* pszName, time_t value) {
    return CXMLProfileValueOps::Write<KTime>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteColor(const char* pszName, DWORD value) {
    return CXMLProfileValueOps::Write<KColor>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteHash(const char* pszName, CHash16 value) {
    return CXMLProfileValueOps::Write<KHash>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteRect(const char* pszName, RECT value) {
    return CXMLProfileValueOps::Write<KRect>(*this, pszName, value);
}
BOOL CXMLProfileSection::WritePoint(const char* pszName, POINT value) {
    return CXMLProfileValueOps::Write<KPoint>(*this, pszName, value);
}
BOOL CXMLProfileSection::WriteSize(const char* pszName, SIZE value) {
    return CXMLProfileValueOps::Write<KSize>(*this, pszName, value);
}

BOOL CXMLProfileSection::WriteChildChar(const char* pszChild, const char* pszAttr,
                                        signed char value) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WriteChar(ValAttr(pszAttr), value);
}
BOOL CXMLProfileSection::WriteChildByte(const char* pszChild, const char* pszAttr, BYTE value) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WriteByte(ValAttr(pszAttr), value);
}
BOOL CXMLProfileSection::WriteChildShort(const char* pszChild, const char* pszAttr, short value) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WriteShort(ValAttr(pszAttr), value);
}
BOOL CXMLProfileSection::WriteChildUShort(const char* pszChild, const char* pszAttr,
                                          unsigned short value) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WriteUShort(ValAttr(pszAttr), value);
}
BOOL CXMLProfileSection::WriteChildInt32(const char* pszChild, const char* pszAttr,
                                         std::int32_t value) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WriteInt32(ValAttr(pszAttr), value);
}
BOOL CXMLProfileSection::WriteChildUInt32(const char* pszChild, const char* pszAttr,
                                          std::uint32_t value) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WriteUInt32(ValAttr(pszAttr), value);
}
BOOL CXMLProfileSection::WriteChildInt(const char* pszChild, const char* pszAttr, int value) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WriteInt(ValAttr(pszAttr), value);
}
BOOL CXMLProfileSection::WriteChildUInt(const char* pszChild, const char* pszAttr, UINT value) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WriteUInt(ValAttr(pszAttr), value);
}
BOOL CXMLProfileSection::WriteChildDWord(const char* pszChild, const char* pszAttr, DWORD value) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WriteDWord(ValAttr(pszAttr), value);
}
BOOL CXMLProfileSection::WriteChildPointer(const char* pszChild, const char* pszAttr, void* value) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WritePointer(ValAttr(pszAttr), value);
}
BOOL CXMLProfileSection::WriteChildBool(const char* pszChild, const char* pszAttr, bool value) {
    return CXMLProfileSection(*this, pszChild, kChildFlags).WriteBool(ValAttr(pszAttr), value);
}

BOOL CXMLProfileSection::WriteSubChildByte(const char* pszChild, const char* pszItem, BYTE value) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).WriteByte(kValAttr, value);
}
BOOL CXMLProfileSection::WriteSubChildShort(const char* pszChild, const char* pszItem,
                                            short value) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).WriteShort(kValAttr, value);
}
BOOL CXMLProfileSection::WriteSubChildUShort(const char* pszChild, const char* pszItem,
                                             unsigned short value) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).WriteUShort(kValAttr, value);
}
BOOL CXMLProfileSection::WriteSubChildInt32(const char* pszChild, const char* pszItem,
                                            std::int32_t value) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).WriteInt32(kValAttr, value);
}
BOOL CXMLProfileSection::WriteSubChildUInt32(const char* pszChild, const char* pszItem,
                                             std::uint32_t value) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).WriteUInt32(kValAttr, value);
}
BOOL CXMLProfileSection::WriteSubChildInt(const char* pszChild, const char* pszItem, int value) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).WriteInt(kValAttr, value);
}
BOOL CXMLProfileSection::WriteSubChildUInt(const char* pszChild, const char* pszItem, UINT value) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).WriteUInt(kValAttr, value);
}
BOOL CXMLProfileSection::WriteSubChildBool(const char* pszChild, const char* pszItem, bool value) {
    CXMLProfileSection child(*this, pszChild, kChildFlags);
    return CXMLProfileSection(child, pszItem, kChildFlags).WriteBool(kValAttr, value);
}

BOOL CXMLProfileSection::ExchangeChar(const char* pszName, signed char* pValue, signed char def) {
    return CXMLProfileValueOps::Exchange<KChar>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeByte(const char* pszName, BYTE* pValue, BYTE def) {
    return CXMLProfileValueOps::Exchange<KByte>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeShort(const char* pszName, short* pValue, short def) {
    return CXMLProfileValueOps::Exchange<KShort>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeUShort(const char* pszName, unsigned short* pValue,
                                        unsigned short def) {
    return CXMLProfileValueOps::Exchange<KUShort>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeInt32(const char* pszName, std::int32_t* pValue,
                                       std::int32_t def) {
    return CXMLProfileValueOps::Exchange<KInt32>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeUInt32(const char* pszName, std::uint32_t* pValue,
                                        std::uint32_t def) {
    return CXMLProfileValueOps::Exchange<KUInt32>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeInt(const char* pszName, int* pValue, int def) {
    return CXMLProfileValueOps::Exchange<KInt>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeUInt(const char* pszName, UINT* pValue, UINT def) {
    return CXMLProfileValueOps::Exchange<KUInt>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeInt64(const char* pszName, std::int64_t* pValue,
                                       std::int64_t def) {
    return CXMLProfileValueOps::Exchange<KInt64>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeUInt64(const char* pszName, std::uint64_t* pValue,
                                        std::uint64_t def) {
    return CXMLProfileValueOps::Exchange<KUInt64>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeIntPtr(const char* pszName, std::intptr_t* pValue,
                                        std::intptr_t def) {
    return CXMLProfileValueOps::Exchange<KIntPtr>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeLong(const char* pszName, long* pValue, long def) {
    return CXMLProfileValueOps::Exchange<KLong>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeULong(const char* pszName, unsigned long* pValue,
                                       unsigned long def) {
    return CXMLProfileValueOps::Exchange<KULong>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeWord(const char* pszName, WORD* pValue, WORD def) {
    return CXMLProfileValueOps::Exchange<KWord>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeDWord(const char* pszName, DWORD* pValue, DWORD def) {
    return CXMLProfileValueOps::Exchange<KDWord>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangePointer(const char* pszName, void** pValue, void* def) {
    return CXMLProfileValueOps::Exchange<KPointer>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeBool(const char* pszName, bool* pValue, bool def) {
    return CXMLProfileValueOps::Exchange<KBool>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeFloat(const char* pszName, float* pValue, float def) {
    return CXMLProfileValueOps::Exchange<KFloat>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeDouble(const char* pszName, double* pValue, double def) {
    return CXMLProfileValueOps::Exchange<KDouble>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeTime(const char* pszName, time_t* pValue, time_t def) {
    return CXMLProfileValueOps::Exchange<KTime>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeColor(const char* pszName, DWORD* pValue, DWORD def) {
    return CXMLProfileValueOps::Exchange<KColor>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeHash(const char* pszName, CHash16* pValue, CHash16 def) {
    return CXMLProfileValueOps::Exchange<KHash>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeRect(const char* pszName, RECT* pValue, RECT def) {
    return CXMLProfileValueOps::Exchange<KRect>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangePoint(const char* pszName, POINT* pValue, POINT def) {
    return CXMLProfileValueOps::Exchange<KPoint>(*this, pszName, pValue, def);
}
BOOL CXMLProfileSection::ExchangeSize(const char* pszName, SIZE* pValue, SIZE def) {
    return CXMLProfileValueOps::Exchange<KSize>(*this, pszName, pValue, def);
}

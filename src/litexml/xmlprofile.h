// CXMLProfile: typed, INI-like access to a CXML document. A section is an
// element; a named value of a section is an attribute of that element (the
// child-value families also use the attribute "Val" of a child element).
//
// A profile works in one direction at a time: a loading profile reads values
// from the document into the caller's variables, a storing profile writes
// them. The Exchange family serves both with one call. A profile may hold a
// second document with default values: a value missing from the main
// document is looked up there, and when storing, a value equal to its
// default can be written as the mark "[default]" or left out, as the
// profile's flags say.
//
// Sections and enumerators are short-lived handles on the caller's stack;
// they own nothing and stay valid while their element exists and the
// profile lives. Loading the profile again invalidates them.
//
// Thread-safety: none. A profile, its sections and its document are used by
// one thread at a time.
#pragma once

#include <cstdint>
#include <ctime>

#include "litexml/xml.h"
#include "vezeveza/encoding.h"
#include "vezeveza/gnu2win.h"

// Profile flags.
enum : DWORD {
    // Storing: a value equal to its default is written as "[default]".
    XMLPF_DEFAULT_MARK = 0x01,
    // Storing: a value equal to its default is removed. The mark wins when
    // both are set.
    XMLPF_DEFAULT_REMOVE = 0x02,
    // Either bit: an attribute reading "[default]" (any case) counts as
    // missing.
    XMLPF_DEFAULT_MASK = 0x03,
};

// Section-opening flags. Callers pass 2 to find or create an appended
// element, 3 for the same even when loading, 11 to add a new element every
// time and 19 to find or create the element even when loading and empty it.
enum : DWORD {
    XMLPS_CREATE = 0x01,  // create the element even when the profile is loading
    XMLPS_FIRST = XML_ADD_FIRST,
    XMLPS_ALWAYS = XML_ADD_ALWAYS,
    XMLPS_CLEAR = XML_ADD_CLEAR,
};

// The text that stands for "the default value".
inline constexpr char XMLPF_DEFAULT_TEXT[] = "[default]";

// Selects the section constructor that opens a "/"-separated path.
struct XMLPathTag {
    explicit constexpr XMLPathTag() = default;
};
inline constexpr XMLPathTag XMLPATH{};

class CXMLProfile {
public:
    // Over the caller's document, which stays the caller's.
    CXMLProfile(CXML* pXml, BOOL bLoading, DWORD dwFlags);
    // Over a new document of its own with one empty root element.
    CXMLProfile(const char* pszRootName, UINT nWorkCodePage, BOOL bLoading, DWORD dwFlags);
    // Deletes the document when the profile made it.
    virtual ~CXMLProfile();
    CXMLProfile(const CXMLProfile&) = delete;
    CXMLProfile& operator=(const CXMLProfile&) = delete;

    // Keeps the defaults document (not owned); the defaults root becomes
    // its root element's child named pszSection (the first child for null
    // or ""), or none. FALSE for a null document.
    BOOL SetDefaults(CXML* pDefaults, const char* pszSection);
    // Clears the document and parses the text (file); a failed parse leaves
    // the cleared document. The root is taken anew either way. FALSE when
    // the text does not load.
    BOOL LoadFromBuffer(const char* pText, int nLength, UINT nWorkCodePage);
    BOOL LoadFromFile(const char* pszPath, UINT nWorkCodePage);
    BOOL SaveToFile(const char* pszPath, UINT nWorkCodePage, UINT nFileCodePage);

    void SetLoading(BOOL bLoading) { m_bLoading = bLoading ? 1 : 0; }
    BOOL IsLoading() const { return m_bLoading != 0; }
    BOOL IsStoring() const { return m_bLoading == 0; }
    BOOL HasDefaultMarks() const { return (m_dwFlags & XMLPF_DEFAULT_MASK) != 0; }
    DWORD GetFlags() const { return m_dwFlags; }
    // Both return the previous flags.
    DWORD SetFlags(DWORD dwFlags);
    DWORD ModifyFlags(DWORD dwClear, DWORD dwSet);
    CXML* GetXML() const { return m_pXml; }
    CXML* GetDefaultsXML() const { return m_pDefaults; }
    // The root element of the document, or null.
    HXMLNODE GetRoot() const { return m_hRoot; }
    HXMLNODE GetDefaultsRoot() const { return m_hDefaultsRoot; }
    // The root, reported as a failed check when there is none.
    HXMLNODE CheckedRoot() const;

private:
    BYTE m_bLoading;
    DWORD m_dwFlags;
    CXML* m_pXml;
    BYTE m_bAttached;
    HXMLNODE m_hRoot = nullptr;
    CXML* m_pDefaults = nullptr;
    HXMLNODE m_hDefaultsRoot = nullptr;
};

class CXMLProfileEnumerator;

class CXMLProfileSection {
public:
    // The profile's root element.
    explicit CXMLProfileSection(CXMLProfile* pPX);
    // The given element and defaults element, unchanged.
    CXMLProfileSection(CXMLProfile* pPX, HXMLNODE hNode, HXMLNODE hDefaultsNode);
    // The root element's child pszName: found when loading without
    // XMLPS_CREATE, else found or created with the opening flags.
    CXMLProfileSection(CXMLProfile* pPX, const char* pszName, DWORD dwOpenFlags);
    // The same with a "/"-separated path below the root element.
    CXMLProfileSection(CXMLProfile* pPX, XMLPathTag, const char* pszPath, DWORD dwOpenFlags);
    // A child of another section's element (none when it has no element).
    CXMLProfileSection(const CXMLProfileSection& parent, const char* pszName, DWORD dwOpenFlags);
    // The child at the enumerator's position, without a defaults element;
    // moves the position to the next matching sibling or null.
    CXMLProfileSection(const CXMLProfileEnumerator& enumerator, HXMLNODE& hPosition);
    CXMLProfileSection(const CXMLProfileSection& src) = default;
    CXMLProfileSection& operator=(const CXMLProfileSection& src) = default;
    virtual ~CXMLProfileSection();

    BOOL IsValid() const { return m_hNode != nullptr; }
    HXMLNODE GetNode() const { return m_hNode; }
    HXMLNODE GetDefaultsNode() const { return m_hDefaultsNode; }
    // The element's name; "" without an element.
    const char* GetName() const;
    CXMLProfile* GetProfile() const { return m_pPX; }
    CXML* GetXML() const;
    CXML* GetDefaultsXML() const;
    BOOL IsLoading() const;
    BOOL IsStoring() const;
    BOOL HasDefaultMarks() const;
    DWORD GetFlags() const;
    DWORD SetFlags(DWORD dwFlags);
    DWORD ModifyFlags(DWORD dwClear, DWORD dwSet);

    // Removes the element's children and attributes; DeleteChildren keeps
    // the attributes. FALSE without an element.
    BOOL Clear();
    BOOL DeleteChildren();

    // The read rule: the element's attribute, unless it is the mark under
    // flags 1 or 2; else the defaults element's, on the same terms; else the
    // default text (null: ""). Copies at most nSize - 1 characters; TRUE
    // when the attribute was found.
    BOOL ReadString(const char* pszName, char* pszBuffer, int nSize, const char* pszDefault) const;
    // ReadString, returning the buffer when found, else pszDefault itself.
    const char* ReadStringPtr(const char* pszName, char* pszBuffer, int nSize,
                              const char* pszDefault) const;
    // Sets the attribute (the flags are not looked at).
    BOOL WriteString(const char* pszName, const char* pszText);
    // Under flag 1 sets the attribute to "[default]", else under flag 2
    // removes it, else does nothing (FALSE).
    BOOL WriteDefault(const char* pszName);

    // GetDefault: the attribute of the defaults node only (no mark test), else the fallback.
    signed char GetDefaultChar(const char* pszName, signed char fallback) const;
    BYTE GetDefaultByte(const char* pszName, BYTE fallback) const;
    short GetDefaultShort(const char* pszName, short fallback) const;
    unsigned short GetDefaultUShort(const char* pszName, unsigned short fallback) const;
    std::int32_t GetDefaultInt32(const char* pszName, std::int32_t fallback) const;
    std::uint32_t GetDefaultUInt32(const char* pszName, std::uint32_t fallback) const;
    int GetDefaultInt(const char* pszName, int fallback) const;
    UINT GetDefaultUInt(const char* pszName, UINT fallback) const;
    std::int64_t GetDefaultInt64(const char* pszName, std::int64_t fallback) const;
    std::uint64_t GetDefaultUInt64(const char* pszName, std::uint64_t fallback) const;
    std::intptr_t GetDefaultIntPtr(const char* pszName, std::intptr_t fallback) const;
    long GetDefaultLong(const char* pszName, long fallback) const;
    unsigned long GetDefaultULong(const char* pszName, unsigned long fallback) const;
    WORD GetDefaultWord(const char* pszName, WORD fallback) const;
    DWORD GetDefaultDWord(const char* pszName, DWORD fallback) const;
    void* GetDefaultPointer(const char* pszName, void* fallback) const;
    bool GetDefaultBool(const char* pszName, bool fallback) const;
    float GetDefaultFloat(const char* pszName, float fallback) const;
    double GetDefaultDouble(const char* pszName, double fallback) const;
    time_t GetDefaultTime(const char* pszName, time_t fallback) const;
    DWORD GetDefaultColor(const char* pszName, DWORD fallback) const;
    CHash16 GetDefaultHash(const char* pszName, CHash16 fallback) const;
    RECT GetDefaultRect(const char* pszName, RECT fallback) const;
    POINT GetDefaultPoint(const char* pszName, POINT fallback) const;
    SIZE GetDefaultSize(const char* pszName, SIZE fallback) const;
    const char* GetDefaultString(const char* pszName, const char* pszFallback) const;

    // Read: the read rule; *pValue gets the value, or def when missing (FALSE).
    BOOL ReadChar(const char* pszName, signed char* pValue, signed char def) const;
    BOOL ReadByte(const char* pszName, BYTE* pValue, BYTE def) const;
    BOOL ReadShort(const char* pszName, short* pValue, short def) const;
    BOOL ReadUShort(const char* pszName, unsigned short* pValue, unsigned short def) const;
    BOOL ReadInt32(const char* pszName, std::int32_t* pValue, std::int32_t def) const;
    BOOL ReadUInt32(const char* pszName, std::uint32_t* pValue, std::uint32_t def) const;
    BOOL ReadInt(const char* pszName, int* pValue, int def) const;
    BOOL ReadUInt(const char* pszName, UINT* pValue, UINT def) const;
    BOOL ReadInt64(const char* pszName, std::int64_t* pValue, std::int64_t def) const;
    BOOL ReadUInt64(const char* pszName, std::uint64_t* pValue, std::uint64_t def) const;
    BOOL ReadIntPtr(const char* pszName, std::intptr_t* pValue, std::intptr_t def) const;
    BOOL ReadLong(const char* pszName, long* pValue, long def) const;
    BOOL ReadULong(const char* pszName, unsigned long* pValue, unsigned long def) const;
    BOOL ReadWord(const char* pszName, WORD* pValue, WORD def) const;
    BOOL ReadDWord(const char* pszName, DWORD* pValue, DWORD def) const;
    BOOL ReadPointer(const char* pszName, void** pValue, void* def) const;
    BOOL ReadBool(const char* pszName, bool* pValue, bool def) const;
    BOOL ReadFloat(const char* pszName, float* pValue, float def) const;
    BOOL ReadDouble(const char* pszName, double* pValue, double def) const;
    BOOL ReadTime(const char* pszName, time_t* pValue, time_t def) const;
    BOOL ReadColor(const char* pszName, DWORD* pValue, DWORD def) const;
    BOOL ReadHash(const char* pszName, CHash16* pValue, CHash16 def) const;
    BOOL ReadRect(const char* pszName, RECT* pValue, RECT def) const;
    BOOL ReadPoint(const char* pszName, POINT* pValue, POINT def) const;
    BOOL ReadSize(const char* pszName, SIZE* pValue, SIZE def) const;

    // Get: as Read, returning the value.
    signed char GetChar(const char* pszName, signed char def) const;
    BYTE GetByte(const char* pszName, BYTE def) const;
    short GetShort(const char* pszName, short def) const;
    unsigned short GetUShort(const char* pszName, unsigned short def) const;
    std::int32_t GetInt32(const char* pszName, std::int32_t def) const;
    std::uint32_t GetUInt32(const char* pszName, std::uint32_t def) const;
    int GetInt(const char* pszName, int def) const;
    UINT GetUInt(const char* pszName, UINT def) const;
    WORD GetWord(const char* pszName, WORD def) const;
    DWORD GetDWord(const char* pszName, DWORD def) const;
    void* GetPointer(const char* pszName, void* def) const;
    bool GetBool(const char* pszName, bool def) const;
    float GetFloat(const char* pszName, float def) const;
    double GetDouble(const char* pszName, double def) const;
    time_t GetTime(const char* pszName, time_t def) const;
    DWORD GetColor(const char* pszName, DWORD def) const;
    CHash16 GetHash(const char* pszName, CHash16 def) const;
    RECT GetRect(const char* pszName, RECT def) const;
    POINT GetPoint(const char* pszName, POINT def) const;
    SIZE GetSize(const char* pszName, SIZE def) const;

    // ReadArray: the attribute "F" followed by the index.
    BOOL ReadArrayByte(int nIndex, BYTE* pValue, BYTE def) const;
    BOOL ReadArrayInt(int nIndex, int* pValue, int def) const;
    BOOL ReadArrayUInt(int nIndex, UINT* pValue, UINT def) const;
    BOOL ReadArrayString(int nIndex, char* pszBuffer, int nSize, const char* pszDefault) const;

    // ReadChild: an attribute ("Val" for null) of the child element; a storing
    // profile creates the child, a loading one only finds it.
    BOOL ReadChildChar(const char* pszChild, const char* pszAttr, signed char* pValue,
                       signed char def);
    BOOL ReadChildByte(const char* pszChild, const char* pszAttr, BYTE* pValue, BYTE def);
    BOOL ReadChildShort(const char* pszChild, const char* pszAttr, short* pValue, short def);
    BOOL ReadChildUShort(const char* pszChild, const char* pszAttr, unsigned short* pValue,
                         unsigned short def);
    BOOL ReadChildInt32(const char* pszChild, const char* pszAttr, std::int32_t* pValue,
                        std::int32_t def);
    BOOL ReadChildUInt32(const char* pszChild, const char* pszAttr, std::uint32_t* pValue,
                         std::uint32_t def);
    BOOL ReadChildInt(const char* pszChild, const char* pszAttr, int* pValue, int def);
    BOOL ReadChildUInt(const char* pszChild, const char* pszAttr, UINT* pValue, UINT def);
    BOOL ReadChildWord(const char* pszChild, const char* pszAttr, WORD* pValue, WORD def);
    BOOL ReadChildDWord(const char* pszChild, const char* pszAttr, DWORD* pValue, DWORD def);
    BOOL ReadChildPointer(const char* pszChild, const char* pszAttr, void** pValue, void* def);
    BOOL ReadChildBool(const char* pszChild, const char* pszAttr, bool* pValue, bool def);
    BOOL ReadChildFloat(const char* pszChild, const char* pszAttr, float* pValue, float def);
    BOOL ReadChildDouble(const char* pszChild, const char* pszAttr, double* pValue, double def);
    BOOL ReadChildString(const char* pszChild, const char* pszAttr, char* pszBuffer, int nSize,
                         const char* pszDefault);

    // ReadSubChild: the attribute "Val" of the element pszItem under pszChild.
    BOOL ReadSubChildChar(const char* pszChild, const char* pszItem, signed char* pValue,
                          signed char def);
    BOOL ReadSubChildByte(const char* pszChild, const char* pszItem, BYTE* pValue, BYTE def);
    BOOL ReadSubChildShort(const char* pszChild, const char* pszItem, short* pValue, short def);
    BOOL ReadSubChildUShort(const char* pszChild, const char* pszItem, unsigned short* pValue,
                            unsigned short def);
    BOOL ReadSubChildInt32(const char* pszChild, const char* pszItem, std::int32_t* pValue,
                           std::int32_t def);
    BOOL ReadSubChildUInt32(const char* pszChild, const char* pszItem, std::uint32_t* pValue,
                            std::uint32_t def);
    BOOL ReadSubChildInt(const char* pszChild, const char* pszItem, int* pValue, int def);
    BOOL ReadSubChildUInt(const char* pszChild, const char* pszItem, UINT* pValue, UINT def);
    BOOL ReadSubChildWord(const char* pszChild, const char* pszItem, WORD* pValue, WORD def);
    BOOL ReadSubChildDWord(const char* pszChild, const char* pszItem, DWORD* pValue, DWORD def);
    BOOL ReadSubChildPointer(const char* pszChild, const char* pszItem, void** pValue, void* def);
    BOOL ReadSubChildBool(const char* pszChild, const char* pszItem, bool* pValue, bool def);
    BOOL ReadSubChildFloat(const char* pszChild, const char* pszItem, float* pValue, float def);
    BOOL ReadSubChildDouble(const char* pszChild, const char* pszItem, double* pValue, double def);
    BOOL ReadSubChildString(const char* pszChild, const char* pszItem, char* pszBuffer, int nSize,
                            const char* pszDefault);

    // Write: sets the attribute to the value's text; FALSE without an element.
    BOOL WriteChar(const char* pszName, signed char value);
    BOOL WriteByte(const char* pszName, BYTE value);
    BOOL WriteShort(const char* pszName, short value);
    BOOL WriteUShort(const char* pszName, unsigned short value);
    BOOL WriteInt32(const char* pszName, std::int32_t value);
    BOOL WriteUInt32(const char* pszName, std::uint32_t value);
    BOOL WriteInt(const char* pszName, int value);
    BOOL WriteUInt(const char* pszName, UINT value);
    BOOL WriteInt64(const char* pszName, std::int64_t value);
    BOOL WriteUInt64(const char* pszName, std::uint64_t value);
    BOOL WriteIntPtr(const char* pszName, std::intptr_t value);
    BOOL WriteLong(const char* pszName, long value);
    BOOL WriteULong(const char* pszName, unsigned long value);
    BOOL WriteWord(const char* pszName, WORD value);
    BOOL WriteDWord(const char* pszName, DWORD value);
    BOOL WritePointer(const char* pszName, void* value);
    BOOL WriteBool(const char* pszName, bool value);
    BOOL WriteFloat(const char* pszName, float value);
    BOOL WriteDouble(const char* pszName, double value);
    BOOL WriteTime(const char* pszName, time_t value);
    BOOL WriteColor(const char* pszName, DWORD value);
    BOOL WriteHash(const char* pszName, CHash16 value);
    BOOL WriteRect(const char* pszName, RECT value);
    BOOL WritePoint(const char* pszName, POINT value);
    BOOL WriteSize(const char* pszName, SIZE value);

    // WriteArray: the attribute "F" and the index; UInt is written "%u".
    BOOL WriteArrayByte(int nIndex, BYTE value);
    BOOL WriteArrayInt(int nIndex, int value);
    BOOL WriteArrayUInt(int nIndex, UINT value);
    BOOL WriteArrayString(int nIndex, const char* pszText);

    // WriteChild: as ReadChild.
    BOOL WriteChildChar(const char* pszChild, const char* pszAttr, signed char value);
    BOOL WriteChildByte(const char* pszChild, const char* pszAttr, BYTE value);
    BOOL WriteChildShort(const char* pszChild, const char* pszAttr, short value);
    BOOL WriteChildUShort(const char* pszChild, const char* pszAttr, unsigned short value);
    BOOL WriteChildInt32(const char* pszChild, const char* pszAttr, std::int32_t value);
    BOOL WriteChildUInt32(const char* pszChild, const char* pszAttr, std::uint32_t value);
    BOOL WriteChildInt(const char* pszChild, const char* pszAttr, int value);
    BOOL WriteChildUInt(const char* pszChild, const char* pszAttr, UINT value);
    BOOL WriteChildDWord(const char* pszChild, const char* pszAttr, DWORD value);
    BOOL WriteChildPointer(const char* pszChild, const char* pszAttr, void* value);
    BOOL WriteChildBool(const char* pszChild, const char* pszAttr, bool value);
    BOOL WriteChildString(const char* pszChild, const char* pszAttr, const char* pszText);

    // WriteSubChild: as ReadSubChild.
    BOOL WriteSubChildByte(const char* pszChild, const char* pszItem, BYTE value);
    BOOL WriteSubChildShort(const char* pszChild, const char* pszItem, short value);
    BOOL WriteSubChildUShort(const char* pszChild, const char* pszItem, unsigned short value);
    BOOL WriteSubChildInt32(const char* pszChild, const char* pszItem, std::int32_t value);
    BOOL WriteSubChildUInt32(const char* pszChild, const char* pszItem, std::uint32_t value);
    BOOL WriteSubChildInt(const char* pszChild, const char* pszItem, int value);
    BOOL WriteSubChildUInt(const char* pszChild, const char* pszItem, UINT value);
    BOOL WriteSubChildBool(const char* pszChild, const char* pszItem, bool value);
    BOOL WriteSubChildString(const char* pszChild, const char* pszItem, const char* pszText);

    // Exchange: Read when loading; when storing, a value equal to its default
    // (the defaults node's attribute, else def) follows the mark rule under
    // flags 1 or 2, any other value is written.
    BOOL ExchangeChar(const char* pszName, signed char* pValue, signed char def);
    BOOL ExchangeByte(const char* pszName, BYTE* pValue, BYTE def);
    BOOL ExchangeShort(const char* pszName, short* pValue, short def);
    BOOL ExchangeUShort(const char* pszName, unsigned short* pValue, unsigned short def);
    BOOL ExchangeInt32(const char* pszName, std::int32_t* pValue, std::int32_t def);
    BOOL ExchangeUInt32(const char* pszName, std::uint32_t* pValue, std::uint32_t def);
    BOOL ExchangeInt(const char* pszName, int* pValue, int def);
    BOOL ExchangeUInt(const char* pszName, UINT* pValue, UINT def);
    BOOL ExchangeInt64(const char* pszName, std::int64_t* pValue, std::int64_t def);
    BOOL ExchangeUInt64(const char* pszName, std::uint64_t* pValue, std::uint64_t def);
    BOOL ExchangeIntPtr(const char* pszName, std::intptr_t* pValue, std::intptr_t def);
    BOOL ExchangeLong(const char* pszName, long* pValue, long def);
    BOOL ExchangeULong(const char* pszName, unsigned long* pValue, unsigned long def);
    BOOL ExchangeWord(const char* pszName, WORD* pValue, WORD def);
    BOOL ExchangeDWord(const char* pszName, DWORD* pValue, DWORD def);
    BOOL ExchangePointer(const char* pszName, void** pValue, void* def);
    BOOL ExchangeBool(const char* pszName, bool* pValue, bool def);
    BOOL ExchangeFloat(const char* pszName, float* pValue, float def);
    BOOL ExchangeDouble(const char* pszName, double* pValue, double def);
    BOOL ExchangeTime(const char* pszName, time_t* pValue, time_t def);
    BOOL ExchangeColor(const char* pszName, DWORD* pValue, DWORD def);
    BOOL ExchangeHash(const char* pszName, CHash16* pValue, CHash16 def);
    BOOL ExchangeRect(const char* pszName, RECT* pValue, RECT def);
    BOOL ExchangePoint(const char* pszName, POINT* pValue, POINT def);
    BOOL ExchangeSize(const char* pszName, SIZE* pValue, SIZE def);
    BOOL ExchangeString(const char* pszName, char* pszBuffer, int nSize, const char* pszDefault);

    // An enumerator over the children of this section's element named
    // pszName (a pattern with '*' and '?' when loading).
    CXMLProfileEnumerator Enumerate(const char* pszName, int nCount) const;

    // Imports under the element (see CXML's imports); FALSE without an
    // element or when the import fails. The element keeps its name.
    BOOL ImportFile(const char* pszPath, const char* pszKey, UINT nWorkCodePage,
                    const char* pszSourcePath, BOOL bCopyRoot);
    BOOL ImportFromBuffer(const char* pText, int nLength, UINT nWorkCodePage,
                          const char* pszSourcePath, BOOL bCopyRoot);
    BOOL ImportNode(CXML* pSource, const char* pszSourcePath, BOOL bCopyRoot);
    BOOL ImportIniFile(const char* pszPath, UINT nCodePage);
    BOOL ImportIniText(const char* pText, int nLength, UINT nCodePage);

private:
    friend struct CXMLProfileValueOps;
    // The profile, reported as a failed check when missing.
    CXMLProfile* Profile() const;
    // The text the read rule finds, or null.
    const char* LookUp(const char* pszName) const;
    // The defaults element's attribute text, or null.
    const char* DefaultsText(const char* pszName) const;

    CXMLProfile* m_pPX;
    HXMLNODE m_hNode = nullptr;
    HXMLNODE m_hDefaultsNode = nullptr;
};

// Walks the children of an element whose names match a name, or a pattern
// with '*' and '?' (comments and CDATA sections never match; an empty name
// matches every other child). A storing enumerator with a count of 0 or more
// first replaces the children of that name by that many new, empty ones.
class CXMLProfileEnumerator {
public:
    // The children of the profile's root element.
    CXMLProfileEnumerator(CXMLProfile* pPX, const char* pszName, int nCount);
    CXMLProfileEnumerator(CXMLProfile* pPX, HXMLNODE hParent, const char* pszName, int nCount);
    virtual ~CXMLProfileEnumerator();

    // The matching children counted at construction.
    int GetCount() const { return m_nCount; }
    // The first matching child, or null.
    HXMLNODE GetFirstPosition() const;
    // The next matching sibling after hPosition, or null.
    HXMLNODE GetNextPosition(HXMLNODE hPosition) const;
    CXMLProfile* GetProfile() const { return m_pPX; }

private:
    void Init(HXMLNODE hParent, const char* pszName, int nCount);
    bool Matches(HXMLNODE hNode) const;

    CXMLProfile* m_pPX;
    HXMLNODE m_hParent = nullptr;
    char m_szName[260];
    BYTE m_bLikeCompare = 0;
    int m_nCount = 0;
};

// JSON documents: one root node of the value tree with reading and writing
// of JSON text, buffers and files, and conversion between JSON and XML text.
//
// The reader accepts a lenient dialect, because configuration files and
// server answers are written by hand and by other programs:
// - strings in double quotes or apostrophes; a backslash escapes the next
//   character that is not a blank; \uXXXX becomes GBK ('?' for a character
//   GBK has not, a surrogate pair being one character);
// - bare words of ASCII letters, digits, '-' and '.' as keys and values;
//   null, true and false in any case, any other bare word is a number ('+'
//   ends a word, so 1e+5 is refused);
// - commas between members and elements may be left out, but a comma before
//   a closing bracket is refused; a member without a value (or an element
//   without one, such as the first of [,1]) is null; a repeated key replaces
//   the earlier member in its place; every element of an array is kept, in
//   order, and a colon inside an array is refused;
// - keys and array elements read as keys lose leading and trailing spaces
//   inside their quotes, member values keep them;
// - any value may be the root; nothing but blanks (tab, LF, CR, space) may
//   follow it; containers may nest 512 deep.
// Blanks are exactly tab, line feed, carriage return and space.
//
// Code pages: texts in the tree are in the document's code page (GBK, 936,
// for nearly every user). A byte-order mark (UTF-8, UTF-16LE, UTF-16BE), or
// the source code page 65001, 1200 or 1201 without one, makes the reader
// convert to the target code page; other input is taken as it is. The
// writer converts from the source to the target code page.
//
// A document belongs to one thread at a time; the node pool below it is
// locked.
#pragma once

#include "litejson/json_variant.h"
#include "vezeveza/collection/clibstr.h"
#include "vezeveza/gnu2win.h"

class CJson {
public:
    // An empty document.
    CJson();
    // A document whose root is a new empty object or array; any other type
    // is reported and gives a root of that type without a container.
    explicit CJson(int eType);
    // Releases the root.
    virtual ~CJson();

    CJson(const CJson&) = delete;
    CJson& operator=(const CJson&) = delete;

    // An empty document gets an empty object as its root.
    void EnsureRoot();
    // Replaces the root by the parsed text; false, the document empty, when
    // the buffer is null or empty, a conversion fails or the text is no
    // JSON.
    BOOL LoadFromBuffer(const char* pBuffer, int nLength, UINT nSourceCodePage,
                        UINT nTargetCodePage);
    // Reads the whole file and loads it as a buffer; false when it cannot be
    // read.
    BOOL LoadFromFile(const char* pszPath, UINT nSourceCodePage, UINT nTargetCodePage);
    // Parses a writable terminated text in place into an empty document;
    // false when a root exists or the text is no JSON (the document then
    // keeps what was built, which LoadFromBuffer releases).
    BOOL Parse(char* pszText);
    // Writes the text of the root ("null" without one), converted from the
    // source to the target code page, into the buffer and stores its length
    // in *pnOutLength (when given); a terminator follows when room remains.
    // With a null buffer or nLength 0 stores the size needed instead: the
    // writer's bound, times 2 plus 2 for UTF-16 targets (1200, 1201), times
    // 3 plus 1 for UTF-7 and UTF-8 (65000, 65001). False when the text does
    // not fit or the conversion cannot be done.
    BOOL SaveToBuffer(BOOL bCompact, char* pBuffer, int nLength, int* pnOutLength,
                      UINT nTargetCodePage, UINT nSourceCodePage);
    // Writes the text, as SaveToBuffer gives it, over the file without a
    // byte-order mark. False when the text cannot be made or the file cannot
    // be opened or written.
    BOOL SaveToFile(const char* pszPath, BOOL bCompact, UINT nTargetCodePage, UINT nSourceCodePage);

    // The root, owning one reference; null when the document is empty.
    JsonVariant* m_hRoot = nullptr;

private:
    struct CParser;

    // Parse of a text the reader may read ahead in up to pEnd, bytes past
    // its terminator included.
    BOOL ParsePadded(char* pszText, const char* pEnd);
};

// The root of the text parsed as by CJson::LoadFromBuffer, with one
// reference for the caller; null when it is no JSON.
JsonVariant* JsonParseText(const char* pszText, UINT nSourceCodePage, UINT nTargetCodePage);
JsonVariant* JsonParseBuffer(const char* pBuffer, int nLength, UINT nSourceCodePage,
                             UINT nTargetCodePage);

// The compact JSON text of an XML document (GBK): each element with child
// elements becomes an object member named after it holding its children,
// each element without child elements a string member holding its text.
// Attributes are dropped; of several siblings with one name the last wins.
// False when the text is no XML or the result cannot be made.
BOOL JsonFromXMLText(const char* pszXml, TClibStr& strJson);
// The XML text (GBK, with its declaration) of a JSON text whose root is an object whose first
// member is an object: that member becomes the root element, members
// become child elements, arrays their compact JSON text, null an empty
// text, other values their text. False for any other JSON.
BOOL JsonToXMLText(const char* pszJson, TClibStr& strXml);

// The JSON value tree: reference-counted nodes reached through handles
// (node addresses) and worked on by the JsonVariant functions.
//
// Ownership: every function that returns a handle returns it with one
// reference the caller owns and gives back with JsonVariantRelease or
// JsonVariantReleaseAndClear; handles passed as arguments are borrowed. A
// container owns one reference of each child. A pending node (made by a
// lookup with the create flag) owns one reference of the container it will
// be linked into when a value is assigned to it; released unassigned, it
// leaves that container unchanged.
//
// Nodes and containers come from the process-wide pool (json_pool.h). A
// null handle is accepted everywhere and reads as a JT_NULL node.
//
// Thread-safety: reference counts change atomically, so handles may be
// taken and released on any thread. A tree itself (children, keys, value
// texts) is not locked: one thread at a time, or the owner's own lock.
#pragma once

#include <cstdint>

#include "vezeveza/collection/clibstr.h"
#include "vezeveza/collection/coll.h"
#include "vezeveza/gnu2win.h"

// Type codes (the low six bits of a node's type byte). 0 is an argument
// only: "keep the current type" in JsonVariantConvert.
enum {
    JT_NULL = 1,
    JT_OBJECT = 2,
    JT_ARRAY = 3,
    JT_STRING = 4,
    JT_BOOLEAN = 5,
    JT_NUMBER = 6,
};

// The flag bits of the type byte: pending, and a bit that every operation
// rebuilding the byte carries along.
constexpr BYTE JSON_TYPE_MASK = 0x3F;
constexpr BYTE JSON_FLAG_PENDING = 0x40;
constexpr BYTE JSON_FLAG_KEEP = 0x80;

struct JsonVariant {
    // Owners; 1 when taken from the pool.
    volatile LONG m_nRefs = 1;
    BYTE m_byType = JT_NULL;
    // Nonzero when m_nDigits holds the number of the text, a plain decimal
    // (json_number.h): the flag, the sign, whether the text is still to be
    // made and the count of decimals.
    BYTE m_byNumber = 0;
    // Nonzero for a node made pending: its block holds its link
    // (JsonVariantLink, json_pool.h) behind it. Every other node is 32
    // bytes, so that a large tree takes a third less memory to build, read,
    // write and release.
    BYTE m_byLinked = 0;
    // Member name; empty for array elements and roots.
    TClibStr m_strKey;
    // The text of a string, number or boolean; for containers the compact
    // text last produced by JsonVariantGetText. A number whose text its
    // digits give back may hold none: it is made when first asked for.
    TClibStr m_strValue;
    union {
        // Objects and arrays: their CJsonChildren (json_children.h); else
        // null, unless m_byNumber is set.
        void* m_pContainer = nullptr;
        // A number whose m_byNumber is set: the digits of its text.
        std::uint64_t m_nDigits;
    };
};
static_assert(sizeof(JsonVariant) == 32);

// ---- Creating ---------------------------------------------------------------
// Each returns a new node with one reference, or null when the pool gives
// none.

// A node of the type with the key (null: none) and, for objects and arrays,
// an empty container; added to the parent when one is given (the caller's
// reference is then the second one). Null when adding fails.
JsonVariant* JsonVariantCreateChild(JsonVariant* hParent, const char* pszKey, int nType);
// JT_STRING with the text (null: empty), or with nLength bytes.
JsonVariant* JsonVariantCreateString(const char* pszText);
JsonVariant* JsonVariantCreateStringN(const char* pData, int nLength);
// JT_BOOLEAN "true" or "false" from the low byte of the flag.
JsonVariant* JsonVariantCreateBool(int bValue);
// JT_NUMBER in decimal.
JsonVariant* JsonVariantCreateInt(int nValue);
JsonVariant* JsonVariantCreateUInt(unsigned int nValue);
JsonVariant* JsonVariantCreateInt64(std::int64_t nValue);
JsonVariant* JsonVariantCreateUInt64(std::uint64_t nValue);
// JT_NUMBER in fixed point with nDecimals decimals (2 and 3.14159: 3.14).
JsonVariant* JsonVariantCreateDouble(int nDecimals, double dValue);
// A pending node of the type: parent (one reference taken), key and slot
// stored in its link. Null when the parent is given and is no object or
// array.
JsonVariant* JsonVariantCreatePending(JsonVariant* hParent, const char* pszKey, int nSlot,
                                      int nType);

// ---- References -------------------------------------------------------------

void JsonVariantAddRef(JsonVariant* hJsonVariant);
// One reference less; at 0 the children are released, the node goes back
// to the pool and a pending node's parent is released in turn. Returns the
// count left (of the parent, when one was released); 0 for null.
LONG JsonVariantRelease(JsonVariant* hJsonVariant);
// Releases the handle held in the variable and sets it to null.
void JsonVariantReleaseAndClear(JsonVariant** phJsonVariant);

// ---- Reading ----------------------------------------------------------------

// The type code; JT_NULL for null.
int JsonVariantGetType(const JsonVariant* hJsonVariant);
// The flag bits (JSON_FLAG_PENDING, JSON_FLAG_KEEP); 0 for null.
int JsonVariantGetFlags(const JsonVariant* hJsonVariant);
// The key; empty for null. Valid while the node lives and keeps its key.
const char* JsonVariantGetName(const JsonVariant* hJsonVariant);
// Elements of an array or members of an object; 0 for anything else.
int JsonVariantGetCount(const JsonVariant* hJsonVariant);
// Enumeration: the first position (null when there is nothing to walk);
// each JsonVariantGetNext returns the child there with a reference added
// and advances the position (null after the last). Positions run from 1
// to the count. A bad position or a node that is no container gives null
// and a null position.
POSITION JsonVariantGetFirstPos(const JsonVariant* hJsonVariant);
JsonVariant* JsonVariantGetNext(const JsonVariant* hJsonVariant, POSITION* pPosition);
// The value text; for objects and arrays their compact text, kept in the
// node. JT_NULL gives "<null>", or "" with bEmptyForNull; null gives "".
// Valid while the node lives and its text is not changed.
const char* JsonVariantGetText(JsonVariant* hJsonVariant, BOOL bEmptyForNull);
// Assigns JsonVariantGetText (flag clear); false, the string untouched,
// for null.
BOOL JsonVariantGetTextTo(JsonVariant* hJsonVariant, TClibStr& strText);
// A text starting with a digit: its atol is not 0; any other: equal to
// "true" ignoring case. So 1 and TRUE are true, -1 and yes false.
BOOL JsonVariantGetBool(JsonVariant* hJsonVariant);
// atoi and atof of the text (0 for JT_NULL and null); a number read or made
// as a plain decimal gives the value it keeps, which is the same.
int JsonVariantGetInt(JsonVariant* hJsonVariant);
double JsonVariantGetDouble(JsonVariant* hJsonVariant);
// The node as a JSON literal: null, a quoted escaped string, true or false,
// the number text as stored, or the compact text of a container; empty for
// a null handle. Returns the string.
TClibStr& JsonVariantFormatValue(TClibStr& strOut, JsonVariant* hJsonVariant);
// The node's JSON text (compact, or pretty with CR LF and two blanks per
// level) in the string; false (the string empty) when writing failed.
BOOL JsonVariantToString(JsonVariant* hJsonVariant, BOOL bCompact, TClibStr& strOut);
// Writes the node's JSON text at *pnPosition into the buffer of nLength
// bytes and advances the position; no terminator. False as soon as a piece
// does not fit (the buffer then holds a prefix). With a null buffer only
// measures: the position advances by an upper bound of the length (4 per
// text byte, 8 per brace and line break, 16 per null) and the result is
// true. Compact text has ": " after keys and nothing after commas.
BOOL JsonVariantWrite(JsonVariant* hJsonVariant, int nDepth, BOOL bCompact, char* pBuffer,
                      int nLength, int* pnPosition);
// One piece of that output: the first nText bytes of the text, escaped as a
// JSON string body (up to its first zero byte) or copied raw. Measured as 4
// per byte.
BOOL JsonVariantWriteText(const char* pText, int nText, BOOL bEscape, char* pBuffer, int nLength,
                          int* pnPosition);

// ---- Lookup -----------------------------------------------------------------

// The first member of an object, or element of an array, whose key equals
// the name (byte-wise), with a reference added. When none exists and
// bCreate is set, a pending JT_NULL node keyed with the name that will be
// appended on assignment; else null. A JT_NULL node is first turned into an
// empty object (key and flags kept), whatever bCreate says; any other type
// gives null.
JsonVariant* JsonVariantGetByName(JsonVariant* hJsonVariant, const char* pszName, BOOL bCreate);
// The element at the index, with a reference added; outside 0..count-1 a
// pending JT_NULL node for that index when bCreate is set, else null. For
// an object the member at that position, never created. A JT_NULL node is
// first turned into an empty array.
JsonVariant* JsonVariantGetAt(JsonVariant* hJsonVariant, int nIndex, BOOL bCreate);

// ---- Editing ----------------------------------------------------------------

// Type byte = flags | type; the key when one is given; a new container for
// objects and arrays. An existing container is not given back: clear first.
void JsonVariantInit(JsonVariant* hJsonVariant, const char* pszKey, int nType, int nFlags);
void JsonVariantSetName(JsonVariant* hJsonVariant, const char* pszName);
// Replaces the value text; ignored for objects and arrays.
void JsonVariantSetString(JsonVariant* hJsonVariant, const char* pszText);
// A different type clears the children and re-initialises the node,
// keeping key and flags.
void JsonVariantSetType(JsonVariant* hJsonVariant, int nType);
// Appends to an array; in an object replaces the first member with the same
// key in its place (releasing it) or appends. False for null arguments or a
// parent without a container.
BOOL JsonVariantAddChild(JsonVariant* hParent, JsonVariant* hChild);
// As JsonVariantAddChild, taking over the caller's reference of the child
// instead of adding one: on failure the child is released.
BOOL JsonVariantAdoptChild(JsonVariant* hParent, JsonVariant* hChild);
// Empties the value text, releases every child and gives the container back.
void JsonVariantClearChildren(JsonVariant* hJsonVariant);
// Copies value and children when both types are equal (nothing when either
// is null or they are the same node): deeply as new nodes, or by sharing the
// children.
void JsonVariantCopyFrom(JsonVariant* hTarget, const JsonVariant* hSource, BOOL bDeep);
// A deep copy without key and flags; null for null.
JsonVariant* JsonVariantClone(const JsonVariant* hJsonVariant);
// Type 0 or the node's own: the node with a reference added. Object to
// array and array to object: a new container sharing the children in order
// (keys kept, duplicates kept). JT_NULL to any type: a new JT_NULL node.
// Anything else: null.
JsonVariant* JsonVariantConvert(JsonVariant* hJsonVariant, int nType);
// Gives the target the type, value and children of the value (null:
// JT_NULL) and links a pending target, and pending parents in turn, into
// the tree: into an object by key, into an array at its slot, appending
// JT_NULL elements up to it. False for a null target, a pending target
// without a container parent, or a negative slot.
BOOL JsonVariantAssign(JsonVariant* hTarget, JsonVariant* hValue);
// JsonVariantGetByName or JsonVariantGetAt with the create flag, then
// JsonVariantAssign; false when the lookup gave null.
BOOL JsonVariantSetByName(JsonVariant* hJsonVariant, const char* pszName, JsonVariant* hValue);
BOOL JsonVariantSetAt(JsonVariant* hJsonVariant, int nIndex, JsonVariant* hValue);

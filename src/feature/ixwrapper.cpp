// IXCommon: the instance side. Texts handed to the data set are the UTF-8
// bytes of the caller's strings; GBK appears only where the HTTP-carried
// calls need it (the DODAD texts), converted at this boundary.
#include "feature/ixwrapper.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "feature/ixbridge.h"
#include "feature/ixcommon.h"

namespace {

// The largest WORD: ReadValue checks a size against this before casting it to WORD, so a higher
// limit would let sizes wrap.
constexpr DWORD kMaxBufSize = 65535;
constexpr int kTextBuffer = 2048;
constexpr int kSharedBuffer = 65536;
// The first try of a grid cell: most cells are codes, prices and names.
constexpr int kShortValue = 512;
constexpr WORD kIdListField = 50;
constexpr WORD kIdListText = 8096;
constexpr int kIdKeyText = 32;

// How ReadValue addresses a cell; kByColumn is handled by its default case.
enum { kByKey, kByID, kByColumn };

// The bytes up to the first zero byte.
std::string_view Terminated(const char* pBuffer) { return pBuffer ? std::string_view(pBuffer) : std::string_view(); }

// One pass from left to right that never looks at replaced text again, unlike IXReplaceAll, which
// searches again from the start. The searched text must not be empty, or the position would not
// advance.
void ReplaceEvery(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
        out.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    out.append(text, done);
    text = std::move(out);
}

}  // namespace

// ---- IXGetIdListValue ---------------------------------------------------------------------

bool IXGetIdListValue(CIXCommon* pDataSet, const char* lpszID, char* pBuffer, int nSize) {
    if (!pDataSet || !lpszID || !pBuffer || nSize <= 0) return false;
    // Emptied before the first lookup, so that a miss leaves an empty text and not the caller's
    // old bytes.
    pBuffer[0] = 0;
    std::vector<char> list(kIdListText, 0);
    // Field 50 carries a list of the form "ID=value,ID=value"; an absent or empty list is an
    // ordinary miss.
    if (!pDataSet->GetItemValueFromID(kIdListField, list.data(), kIdListText, FALSE) || !list[0]) return false;
    char key[kIdKeyText];
    std::snprintf(key, sizeof key, "%s=", lpszID);
    // An entry starts the list or follows a ",": the key of ID 12 is never
    // found inside the entry of ID 112.
    const std::string_view text(list.data());
    const std::string_view needle(key);
    // For ID 12 in "112=a,12=b" the first hit is at 1, behind a "1", and is passed over; the hit
    // at 6 follows the comma, and the value starts at 9.
    std::size_t at = text.find(needle);
    while (at != std::string_view::npos && at != 0 && text[at - 1] != ',') at = text.find(needle, at + 1);
    if (at == std::string_view::npos) return false;
    const std::size_t start = at + needle.size();
    const std::size_t end = text.find(',', start);
    std::string value(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // The decoding is only a test: the bytes handed out stay GB 18030. An empty or undecodable
    // value counts as a miss, which lets ReadValue go on to the field itself.
    if (value.empty() || !IXDecodeString(value.data(), value.size(), kIXEncodingGB18030)) return false;
    // "#23" must come last. "#233D" stands for the text "#3D"; undoing "#23" first would make
    // "#3D" of it, which the next step would turn into "=".
    ReplaceEvery(value, "#3D", "=");
    ReplaceEvery(value, "#2C", ",");
    ReplaceEvery(value, "#23", "#");
    // At most nSize - 1 bytes are copied, to leave room for the zero: with nSize 8, a value of 8
    // bytes gives 7.
    const std::size_t copied = value.size() < static_cast<std::size_t>(nSize) ? value.size() : nSize - 1;
    std::memcpy(pBuffer, value.data(), copied);
    pBuffer[copied] = 0;
    return true;
}

// ---- Construction -----------------------------------------------------------------------------

IXCommon::IXCommon() : m_pIXCommon(new CIXCommon(nullptr, static_cast<CWtCache*>(nullptr), 0)) {}

// Wraps a data set owned by someone else, which must outlive the wrapper. The flag keeps the
// destructor from deleting it and Reset from clearing it, and makes WriteInit and ReadInitIXStr
// refuse.
IXCommon::IXCommon(CIXCommon* pDataSet) : m_pIXCommon(pDataSet), m_brefflag(true) {}

// Without a source, or when the source returns null, the data set is created with no field cache.
IXCommon::IXCommon(IIXFieldCacheSource* pCaches, int nSessionType)
    : m_pIXCommon(new CIXCommon(nullptr, pCaches ? pCaches->GetTPJYCData(nSessionType, 0) : nullptr, 0)) {}

IXCommon::IXCommon(IIXFieldCacheSource* pCaches, const std::string& strSessionName)
    : m_pIXCommon(new CIXCommon(nullptr, pCaches ? pCaches->GetTPJYCData2(strSessionName, 0) : nullptr, 0)) {}

IXCommon::~IXCommon() {
    if (!m_brefflag) delete m_pIXCommon;
}

void IXCommon::Reset() {
    m_pBuf.clear();
    m_pBuf.shrink_to_fit();
    // With size 0 GetIXStr gives nothing, since no used size is below it, until WriteInit sets a
    // new one.
    m_BufSize = 0;
    if (m_pIXCommon && !m_brefflag) m_pIXCommon->Reset();
    m_readText.clear();
}

// ---- Requests -----------------------------------------------------------------------------------

bool IXCommon::WriteInit(const std::string& strStruct, DWORD dwMaxBufSize) {
    // Reset comes before the checks, so a refused call still drops the earlier request.
    Reset();
    if (dwMaxBufSize < 1 || dwMaxBufSize > kMaxBufSize) return false;
    // The data set writes straight into this buffer and GetIXStr reads it from here, so it must
    // not be resized while a request is being built.
    m_pBuf.assign(dwMaxBufSize, 0);
    if (!m_pIXCommon || m_brefflag) return false;
    m_BufSize = dwMaxBufSize;
    if (!m_pIXCommon->CreateStructToNodeWrite(strStruct.c_str(), m_pBuf.data(), dwMaxBufSize)) return false;
    m_pIXCommon->ModifyPkgOpt(0x0900, 0);
    m_pIXCommon->ModifyPkgOpt(0x0200, 0);
    return m_pIXCommon->InitBuffer() != FALSE;
}

// The value is passed as a C string and so ends at its first zero byte.
bool IXCommon::SetItemValue(const std::string& strKey, const std::string& strValue, bool bSecure) {
    return m_pIXCommon && m_pIXCommon->SetItemValue(strKey.c_str(), strValue.c_str(), bSecure);
}

// The field ID is narrowed to 16 bits, so it must lie within 0 to 65535; 65537 would address field
// 1.
bool IXCommon::SetItemValue2(int nFieldID, const std::string& strValue, bool bSecure) {
    return m_pIXCommon && m_pIXCommon->SetItemValue(static_cast<WORD>(nFieldID), strValue.c_str(), bSecure);
}

namespace {

// The value as GBK can carry it: cut at the first character GBK cannot
// hold, "|" written as backslash and "s"; the value itself when nothing is
// left.
std::string AsGbkValue(const std::string& strValue) {
    std::string gbk = IXUtf8ToGbk(strValue);
    IXReplaceAll(gbk, "|", "\\s");
    // Converted back because SetItemValue takes UTF-8; the detour serves only to cut the text and
    // replace the "|". "a|b" comes out as "a\sb".
    const std::optional<std::string> back = IXDecodeString(gbk.data(), gbk.size(), kIXEncodingGB18030);
    // A value whose first character GBK lacks converts to nothing; it is then passed on unchanged
    // and not as an empty text.
    return back && !back->empty() ? *back : strValue;
}

}  // namespace

bool IXCommon::SetItemValue_AsGBK(const std::string& strKey, const std::string& strValue, bool bSecure) {
    return SetItemValue(strKey, AsGbkValue(strValue), bSecure);
}

bool IXCommon::SetItemValue2_AsGBK(int nFieldID, const std::string& strValue, bool bSecure) {
    return SetItemValue2(nFieldID, AsGbkValue(strValue), bSecure);
}

bool IXCommon::AddEOL() {
    if (!m_pIXCommon) return false;
    // Without a field cache there is nothing to store; the row still ends.
    m_pIXCommon->SetCacheAndCookiesItems();
    // The row is ended last, so that whatever the call above adds still belongs to it. Only this
    // result is reported.
    return m_pIXCommon->AddEOL() != FALSE;
}

bool IXCommon::SetEOR() { return m_pIXCommon && m_pIXCommon->SetEOR(); }

std::optional<std::string> IXCommon::GetIXStr(IXStringEncoding nEncoding) const {
    if (!m_pIXCommon) return std::nullopt;
    const DWORD n = m_pIXCommon->GetBufferUsedSize();
    // The used size must stay below the buffer size: a buffer of 100 bytes yields texts of 1 to 99
    // bytes, and one filled to the end counts as no text.
    if (n < 1 || n > kMaxBufSize || n >= m_BufSize) return std::nullopt;
    return IXDecodeString(m_pBuf.data(), n, nEncoding);
}

std::optional<std::string> IXCommon::GetDodADStr() const {
    const std::optional<std::string> text = GetIXStr(kIXEncodingUTF8);
    if (!text || text->empty()) return std::nullopt;
    // The conversion works on the finished text in a data set of its own, so this request is not
    // changed and can still be extended.
    return ConvertRequestText(*text, &CIXCommon::SaveToMIX);
}

// Loads the request, turned into GB 18030, into a temporary data set, lets pWriter write it out in
// the other form and decodes that back to UTF-8. Any step that fails gives none.
std::optional<std::string> IXCommon::ConvertRequestText(const std::string& strUtf8, MixWriter pWriter) {
    // The data set reads the text back through GB 18030, so every character
    // keeps its place; a request cut short would lose its fields.
    bool whole = false;
    const std::string gbk = IXUtf8ToGb18030(strUtf8, &whole);
    if (!whole) return std::nullopt;
    // This cannot drop below zero: GB 18030 takes at most twice the UTF-8 bytes, when a two-byte
    // character needs the four-byte form. 100 ASCII bytes leave room for 300; 100 such characters
    // are 200 bytes, become 400 and leave 400.
    const std::size_t room = 4 * strUtf8.size() - gbk.size();
    CIXCommon source(nullptr, static_cast<CWtCache*>(nullptr), 0);
    std::vector<char> copy(gbk.begin(), gbk.end());
    // The ending zero is not counted in the length passed below.
    copy.push_back(0);
    if (!source.CreateStructToNodeRead(static_cast<WORD>(0), copy.data(), static_cast<DWORD>(gbk.size()))) {
        return std::nullopt;
    }
    std::vector<char> out(room + 1, 0);
    // Goes in as the room and comes back as the length written, which is what gets decoded. The
    // buffer has one byte more than the room stated.
    DWORD size = static_cast<DWORD>(room);
    if (!(source.*pWriter)(TRUE, nullptr, out.data(), &size)) return std::nullopt;
    std::optional<std::string> text = IXDecodeString(out.data(), size, kIXEncodingGB18030);
    // One closing line break is dropped; a text that is nothing but a line break stays as it is.
    if (text && text->size() > 2 && text->ends_with("\r\n")) text->resize(text->size() - 2);
    return text;
}

// ---- Answers ------------------------------------------------------------------------------------

bool IXCommon::ReadInitIXStr(const std::string& strStruct, const std::string& strText) {
    Reset();
    if (!m_pIXCommon || m_brefflag || strText.empty()) return false;
    // The data set is given a pointer to these bytes, so they are kept in a member, unchanged
    // until the next Reset, and not in a local.
    m_readText.assign(strText.begin(), strText.end());
    m_readText.push_back(0);
    if (!m_pIXCommon->CreateStructToNodeRead(strStruct.c_str(), m_readText.data(),
                                             static_cast<DWORD>(strText.size()))) {
        return false;
    }
    // Done only after the text was accepted, so a refused answer never reaches the cache; its
    // result does not affect the return value.
    m_pIXCommon->SaveCacheFields();
    return true;
}

// Unlike ReadInitIXStr this also loads into a borrowed data set.
bool IXCommon::ReadInitHttp5XStr(const std::string& strStruct, const std::string& strText) {
    Reset();
    if (!m_pIXCommon || strStruct.empty() || strText.empty()) return false;
    // The getters decode the loaded bytes through GB 18030: a name with a
    // character GBK lacks reads back whole.
    bool whole = false;
    const std::string gbk = IXUtf8ToGb18030(strText, &whole);
    if (!whole) return false;
    if (!m_pIXCommon->LoadFromDODAD(FALSE, strStruct.c_str(), gbk.data(), static_cast<DWORD>(gbk.size()))) {
        return false;
    }
    return m_pIXCommon->MoveToLine(1) != FALSE;
}

// -1 means that there is no data set, here and in the other getters that return a number.
int IXCommon::GetReturnNo() const { return m_pIXCommon ? m_pIXCommon->GetReturnNo() : -1; }

int IXCommon::GetTotalReturn() const { return m_pIXCommon ? m_pIXCommon->GetTotalReturn() : -1; }

// The common end of the text getters. None can mean not found, empty or not decodable, and the
// caller cannot tell which. The buffer must hold a zero byte, as the text is measured up to it.
std::optional<std::string> IXCommon::ReadText(bool bFound, const char* pBuffer, IXStringEncoding nEncoding) const {
    if (!bFound) return std::nullopt;
    const std::string_view bytes = Terminated(pBuffer);
    if (bytes.empty()) return std::nullopt;
    return IXDecodeString(bytes.data(), bytes.size(), nEncoding);
}

std::optional<std::string> IXCommon::GetErrInfo(IXStringEncoding nEncoding) const {
    if (!m_pIXCommon) return std::nullopt;
    char buffer[kTextBuffer] = {};
    std::optional<std::string> text = ReadText(m_pIXCommon->GetErrmsg(buffer, sizeof buffer), buffer, nEncoding);
    // Keeps what stands before the first "|": "failed|detail" gives "failed". Without one, find
    // returns npos and min picks the full size. A text that starts with "|" gives an empty string,
    // not none.
    if (text) text->resize(std::min(text->size(), text->find('|')));
    return text;
}

std::optional<std::string> IXCommon::GetNextPageID(IXStringEncoding nEncoding) const {
    if (!m_pIXCommon) return std::nullopt;
    char buffer[kTextBuffer] = {};
    return ReadText(m_pIXCommon->GetNextPageID(buffer, sizeof buffer), buffer, nEncoding);
}

std::optional<std::string> IXCommon::GetCookies(IXStringEncoding nEncoding) const {
    if (!m_pIXCommon) return std::nullopt;
    char buffer[kTextBuffer] = {};
    return ReadText(m_pIXCommon->GetCookies(buffer, sizeof buffer), buffer, nEncoding);
}

int IXCommon::GetFieldNum() const { return m_pIXCommon ? m_pIXCommon->GetFieldNum() : -1; }

std::optional<std::string> IXCommon::GetFieldKeyAt(int nColumn, IXStringEncoding nEncoding) const {
    const char* key = m_pIXCommon ? m_pIXCommon->GetFieldKeyAt(nColumn) : nullptr;
    if (!key) return std::nullopt;
    return IXDecodeString(key, std::strlen(key), nEncoding);
}

int IXCommon::GetFieldIDAt(int nColumn) const { return m_pIXCommon ? m_pIXCommon->GetFieldIDAt(nColumn) : -1; }

std::optional<IXFieldInfoDict> IXCommon::InfoDict(const void* pRecord, IXStringEncoding nEncoding,
                                                  bool bKeepName) const {
    if (!pRecord) return std::nullopt;
    IXFIELDINFO info;
    // Copied out because the record arrives as an untyped pointer; the copy assumes nothing about
    // its alignment.
    std::memcpy(&info, pRecord, sizeof info);
    IXFieldInfoDict dict;
    dict.FieldID = info.wFieldID;
    dict.DataType = info.byType;
    dict.DispFlag = info.byAlign;
    dict.ExpType = info.wWidth;
    dict.Showflag = info.byHidden;
    dict.Cacheflag = info.byCache;
    dict.StructID = info.wOwner;
    // The name may fill its array with no zero byte, so the search for the end is bounded by the
    // array.
    const std::size_t length = strnlen(info.szName, sizeof info.szName);
    dict.FieldName = IXDecodeString(info.szName, length, nEncoding);
    // An undecodable name becomes an empty string for the lookup by column and stays none for the
    // lookup by ID.
    if (!dict.FieldName && bKeepName) dict.FieldName = std::string();
    return dict;
}

std::optional<IXFieldInfoDict> IXCommon::GetFieldInfoAt(int nColumn, IXStringEncoding nEncoding) const {
    if (!m_pIXCommon) return std::nullopt;
    return InfoDict(m_pIXCommon->GetFieldInfoAt(nColumn), nEncoding, true);
}

std::optional<IXFieldInfoDict> IXCommon::GetFieldInfoByID(int nFieldID, IXStringEncoding nEncoding) const {
    if (!m_pIXCommon) return std::nullopt;
    return InfoDict(m_pIXCommon->GetFieldInfoByID(static_cast<WORD>(nFieldID)), nEncoding, false);
}

// Rows count from 1, as MoveToFirst shows. A negative row turns into a very large DWORD.
bool IXCommon::MoveToLine(int nRow) { return m_pIXCommon && m_pIXCommon->MoveToLine(static_cast<DWORD>(nRow)); }

bool IXCommon::MoveToFirst() { return MoveToLine(1); }

bool IXCommon::MoveNext() { return m_pIXCommon && m_pIXCommon->MoveNext(); }

// Reads one cell through the caller's buffer, which must be non-null and hold nSize bytes. A size
// out of range returns before the buffer or *pFound is touched, so callers must set their flag
// beforehand.
std::optional<std::string> IXCommon::ReadValue(int nBy, const std::string& strKey, int nFieldOrColumn, bool bSecure,
                                               IXStringEncoding nEncoding, char* pBuffer, int nSize,
                                               bool* pFound) const {
    if (!m_pIXCommon || nSize < 1 || nSize > static_cast<int>(kMaxBufSize)) return std::nullopt;
    // Every reader below ends what it writes with a zero byte; clearing the
    // whole buffer (64 KiB for the _st getters) for each cell would cost
    // more than reading the cell.
    pBuffer[0] = '\0';
    const auto size = static_cast<WORD>(nSize);
    bool found = false;
    switch (nBy) {
        case kByKey: found = m_pIXCommon->GetItemValueFromKey(strKey.c_str(), pBuffer, size, bSecure); break;
        case kByID: {
            const std::string id = std::to_string(nFieldOrColumn);
            // An entry in the ID list takes precedence over the field of the same ID, which is
            // read only when the list has no usable one.
            found = IXGetIdListValue(m_pIXCommon, id.c_str(), pBuffer, nSize) ||
                    m_pIXCommon->GetItemValueFromID(static_cast<WORD>(nFieldOrColumn), pBuffer, size, bSecure);
            break;
        }
        default:
            found = m_pIXCommon->GetItemValueByExtIndex(static_cast<WORD>(nFieldOrColumn), pBuffer, size, bSecure);
            break;
    }
    // Lets a caller tell a cell that was read but is empty or undecodable from one that was not
    // read.
    if (pFound) *pFound = found;
    return ReadText(found, pBuffer, nEncoding);
}

std::optional<std::string> IXCommon::GetItemValue(const std::string& strKey, bool bSecure, IXStringEncoding nEncoding,
                                                  int nMaxRetSize) const {
    // A limit of zero or less still gets a one-byte buffer, while the limit itself is passed on
    // unchanged for ReadValue to refuse. The two getters below do the same.
    std::vector<char> buffer(static_cast<std::size_t>(nMaxRetSize > 0 ? nMaxRetSize : 1));
    return ReadValue(kByKey, strKey, 0, bSecure, nEncoding, buffer.data(), nMaxRetSize);
}

std::optional<std::string> IXCommon::GetItemValue2(int nFieldID, bool bSecure, IXStringEncoding nEncoding,
                                                   int nMaxRetSize) const {
    std::vector<char> buffer(static_cast<std::size_t>(nMaxRetSize > 0 ? nMaxRetSize : 1));
    return ReadValue(kByID, std::string(), nFieldID, bSecure, nEncoding, buffer.data(), nMaxRetSize);
}

std::optional<std::string> IXCommon::GetItemValue3(int nColumn, bool bSecure, IXStringEncoding nEncoding,
                                                   int nMaxRetSize) const {
    std::vector<char> buffer(static_cast<std::size_t>(nMaxRetSize > 0 ? nMaxRetSize : 1));
    return ReadValue(kByColumn, std::string(), nColumn, bSecure, nEncoding, buffer.data(), nMaxRetSize);
}

namespace {

// The buffer of the _st getters: one per thread, reused.
char* SharedBuffer() {
    // Being per thread, it needs no lock. Each call overwrites it, which does no harm because
    // ReadValue returns a string of its own. It is zeroed only once, when a thread first uses it.
    thread_local std::vector<char> buffer(kSharedBuffer);
    return buffer.data();
}

}  // namespace

std::optional<std::string> IXCommon::GetItemValue_st(const std::string& strKey, bool bSecure,
                                                     IXStringEncoding nEncoding) const {
    return ReadValue(kByKey, strKey, 0, bSecure, nEncoding, SharedBuffer(), kMaxBufSize);
}

std::optional<std::string> IXCommon::GetItemValue2_st(int nFieldID, bool bSecure, IXStringEncoding nEncoding) const {
    return ReadValue(kByID, std::string(), nFieldID, bSecure, nEncoding, SharedBuffer(), kMaxBufSize);
}

std::optional<std::string> IXCommon::GetItemValue3_st(int nColumn, bool bSecure, IXStringEncoding nEncoding) const {
    // Grids read every cell this way, and the data set clears the whole
    // destination before each read: a short cell is read into a small
    // buffer, and only one that fills it (maybe cut) or is not read there
    // is read again into the 64 KiB one.
    char small[kShortValue];
    bool found = false;
    std::optional<std::string> value =
        ReadValue(kByColumn, std::string(), nColumn, bSecure, nEncoding, small, kShortValue, &found);
    // A 512-byte buffer holds 511 bytes and the zero, so a length of 511 may be a cut value: 510
    // bytes are accepted, 511 are read again. The second result replaces the first entirely, even
    // one cut inside a character.
    if (!found || std::strlen(small) >= kShortValue - 1) {
        value = ReadValue(kByColumn, std::string(), nColumn, bSecure, nEncoding, SharedBuffer(), kMaxBufSize);
    }
    // A cell with the literal text "(null)" is shown as empty; a cell that could not be read stays
    // none.
    if (value && *value == "(null)") value->clear();
    return value;
}

// Takes the number at the start of the struct name, cut to 16 bits: "1205" gives 1205, while a
// name such as "ZXG:QueryVer" gives 0.
int IXCommon::GetStructID() const { return m_pIXCommon ? (std::atoi(m_pIXCommon->GetStructName()) & 0xFFFF) : -1; }

std::optional<std::string> IXCommon::GetStructStrID(IXStringEncoding nEncoding) const {
    if (!m_pIXCommon) return std::nullopt;
    // There is no lookup that could miss, hence the fixed true; ReadText turns a null or empty
    // name into none.
    return ReadText(true, m_pIXCommon->GetStructName(), nEncoding);
}

bool IXCommon::ModifyPkgOpt(DWORD dwAdd, DWORD dwRemove) {
    return m_pIXCommon && m_pIXCommon->ModifyPkgOpt(dwAdd, dwRemove);
}

// Only bits 8 to 15 are reported: 0x0905 gives 0x0900. The result is at most 0xFF00, so it never
// collides with -1.
int IXCommon::GetPkgOpt() const { return m_pIXCommon ? static_cast<int>(m_pIXCommon->GetPkgOpt() & 0xFF00) : -1; }

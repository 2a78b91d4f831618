// CIXCommon: the MIX text of the HTTP-carried trading calls, GBK:
//
// request lines, one per row:  F<id>=<value>&F<id>=<value>...CR LF
// answers:                     0|<rows>|<message>|<next page>CR LF
//                              F<id>|<name>|<hidden>|...CR LF
//                              <the rows of the IX text as stored>
//                         or   E|<-return number>|<message>|<next page>
//                         or   I|0|<message>|<next page>
//
// Request values are coded as ixmixvalue.h tells; answer rows are field
// texts of the IX form (escaped) and are unescaped when read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixcommon_text_sizes.h"
#include "feature/ixfunc.h"
#include "feature/ixmixvalue.h"
#include "vezeveza/collection/coll.h"
#include "vezeveza/sysutil.h"
#include "vezeveza/textedit.h"

namespace {

constexpr WORD kMixValueText = 2048;
// Bounds the two arrays that LoadRequestLines keeps for one line: the 129th pair of a line fails
// the load.
constexpr int kMaxLineTokens = 128;
// Used in both directions: SaveToMIX puts this ID on the field with the name below, and
// LoadAnswerShape gives it to a field whose ID token is that name.
constexpr WORD kClientKeyID = 120;
const char kClientKeyName[] = "sKHH";  // the client-number field, always sent as field 120

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The lines of a text: runs of CR and LF end a line.
class TLineReader {
public:
    // The text is not copied. The lines handed out point into it and have no closing zero, so the
    // text must outlive them and the length has to be used.
    TLineReader(const char* pText, DWORD dwLength) : m_p(pText), m_end(pText + dwLength) {}
    // The next line (may be empty only at the very start); false at the end.
    bool Next(const char** ppLine, DWORD* pdwLength) {
        // Line ends are skipped before a line and not after it, which is why the first line alone
        // can be empty: "A", CR LF, CR LF, "B" gives "A" and then "B".
        if (m_started) {
            while (m_p < m_end && IsLineEnd(*m_p)) ++m_p;
        }
        m_started = true;
        // Line ends behind the last line were skipped above, so they do not produce an empty line
        // at the end.
        if (m_p >= m_end) return false;
        const char* start = m_p;
        while (m_p < m_end && !IsLineEnd(*m_p)) ++m_p;
        *ppLine = start;
        *pdwLength = static_cast<DWORD>(m_p - start);
        return true;
    }
    // Skips the line ends in front of the first line too.
    void SkipLeadingLineEnds() { m_started = true; }

private:
    const char* m_p;
    const char* m_end;
    // False until the first Next() or SkipLeadingLineEnds(); while it is false, a line end at the
    // front of the text counts as an empty first line.
    bool m_started = false;
};

// The "|"-ended tokens of an answer line, blanks before each skipped.
std::vector<std::string> AnswerTokens(const char* pLine, DWORD dwLength) {
    // An empty token between two bars is kept, since tokens are matched by position; nothing is
    // added behind a closing bar. "F1| a||b|" gives "F1", "a", "" and "b".
    std::vector<std::string> tokens;
    const char* p = pLine;
    const char* end = pLine + dwLength;
    while (true) {
        while (p < end && IsBlank(*p)) ++p;
        if (p >= end) break;
        const char* bar = static_cast<const char*>(std::memchr(p, '|', static_cast<std::size_t>(end - p)));
        // The last token may lack its bar and then runs to the end of the line.
        const char* tokenEnd = bar ? bar : end;
        tokens.emplace_back(p, tokenEnd);
        if (!bar) break;
        p = bar + 1;
    }
    return tokens;
}

}  // namespace

// ---- Writing ------------------------------------------------------------------------------

CIXCommon::TMixHeader CIXCommon::ReadMixHeader() {
    // Collects the header values as copies, so they stay valid while the caller moves on to the
    // rows.
    TMixHeader head{GetReturnNo(), {}, {}, {}};
    char message[kHeaderText];
    char cookies[kHeaderText];
    char nextPage[kNextPageText];
    // When a read fails, the buffer's bytes are not relied on and it is made an empty text. The
    // two reads below do the same.
    if (!GetErrmsg(message, sizeof(message))) message[0] = 0;
    // An error without a message gets a general one, so a negative return number does not go out
    // with an empty text.
    if (head.nReturnNo < 0 && !message[0]) std::strcpy(message, kUnknownError);
    if (!GetCookies(cookies, sizeof(cookies))) cookies[0] = 0;
    if (!GetNextPageID(nextPage, sizeof(nextPage))) nextPage[0] = 0;
    head.strMessage = message;
    head.strCookies = cookies;
    // The leading "P" is a mark and not part of the page text: "P12" gives "12".
    head.strPage = nextPage[0] == 'P' ? nextPage + 1 : nextPage;
    return head;
}

// The text is built in full before pOutput is touched, so a buffer that is too small is left as it
// was. *pdwSize is the room on entry and the length without the closing zero on success.
BOOL CIXCommon::SaveToMIX(BOOL bRequest, const char* /*lpszStruct*/, char* pOutput, DWORD* pdwSize) {
    if (!pOutput || !pdwSize) return IXTraceError("CIXCommon::SaveToMIX:缓冲区不足");
    const DWORD header = GetHeaderLineCount();
    const DWORD rows = CountMixRows();
    std::string text;
    if (bRequest) {
        // A request without rows gives an empty text, which is a success with length 0.
        const WORD fields = rows ? GetFieldNum() : 0;
        char value[kMixValueText];
        for (DWORD r = 0; r < rows; ++r) {
            if (r == 0 ? !HardSeekTo(header) : !HardSeekToNext()) {
                // A failed seek ends the loop only when the cursor has reached the end of the
                // data.
                if (m_dwCursor >= GetContentLength()) break;
            }
            for (WORD c = 0; c < fields; ++c) {
                const WORD id = GetFieldIDAt(c);
                // A field that cannot be read is still sent, with an empty value as in "F5=", so
                // each row names the same fields.
                const char* read = GetItemValueFromID(id, value, sizeof(value));
                text += 'F';
                text += std::to_string(id);
                text += '=';
                text += IXMixEncodeValue(read ? read : "");
                text += '&';
            }
            // Each pair was written with an "&" behind it; the last one goes: "F1=a&F2=b&" becomes
            // "F1=a&F2=b".
            if (!text.empty() && text.back() == '&') text.pop_back();
            text += "\r\n";
        }
    } else {
        const int returnNo = GetReturnNo();
        char message[kHeaderText];
        char nextPage[kHeaderText];
        if (!GetErrmsg(message, sizeof(message))) message[0] = 0;
        if (!GetNextPageID(nextPage, sizeof(nextPage))) nextPage[0] = 0;
        // The 64 spare bytes hold what the two texts do not: the leading mark, the bars, a number
        // of at most 11 characters, CR LF and the closing zero.
        std::vector<char> line(std::strlen(message) + std::strlen(nextPage) + 64);
        // The sign is dropped in the text: return number -12 is written as "E|12|" and
        // LoadAnswerShape makes it negative again.
        if (returnNo < 0) {
            std::snprintf(line.data(), line.size(), "E|%d|%s|%s", -returnNo, message, nextPage);
            text = line.data();
        } else if (returnNo == 0 && GetFieldNum() == 0) {
            // This form is for success without any fields. With at least one field the table form
            // below is used, even when it has no rows.
            std::snprintf(line.data(), line.size(), "I|0|%s|%s", message, nextPage);
            text = line.data();
        } else {
            std::snprintf(line.data(), line.size(), "0|%d|%s|%s\r\n", static_cast<int>(rows), message, nextPage);
            text = line.data();
            const WORD fields = GetFieldNum();
            for (WORD c = 0; c < fields; ++c) {
                char entry[64];
                if (c >= m_aFieldInfos.GetCount()) {
                    IXVerifyFailed(__FILE__, __LINE__, "pFieldInfo!=NULL");
                    // A column without an info still gets its three tokens. LoadAnswerShape reads
                    // the line in groups of three, and a gap would shift all later fields.
                    std::snprintf(entry, sizeof(entry), "F%d||0|", m_aFieldRefs[c].wFieldID);
                } else {
                    IXFIELDINFO& info = m_aFieldInfos[c];
                    char name[sizeof(info.szName)];
                    // The copy gets a zero in its last byte, so the name can be compared and
                    // printed even if szName is filled to the end.
                    std::memcpy(name, info.szName, sizeof(name));
                    name[sizeof(name) - 1] = 0;
                    // info is a reference into the data set, so the new ID stays in its field info
                    // after the call.
                    if (std::strcmp(name, kClientKeyName) == 0) info.wFieldID = kClientKeyID;
                    // An ID of 0 in the info means none was given there, and the field table's ID
                    // is used.
                    const WORD id = info.wFieldID ? info.wFieldID : m_aFieldRefs[c].wFieldID;
                    std::snprintf(entry, sizeof(entry), "F%d|%s|%d|", id, name, info.byHidden);
                }
                text += entry;
            }
            text += "\r\n";
            const char* content = GetContentPtr();
            const DWORD size = content ? GetContentSize() : 0;
            // The rows are copied as stored, still escaped. strnlen stops at the first zero byte,
            // so nothing behind it gets into the text.
            text.append(content ? content : "", strnlen(content ? content : "", size));
        }
    }
    // A text of 10 characters needs 11 bytes, as the closing zero is copied too.
    if (text.size() >= *pdwSize) return IXTraceError("CIXCommon::SaveToMIX:缓冲区不足");
    std::memcpy(pOutput, text.c_str(), text.size() + 1);
    *pdwSize = static_cast<DWORD>(text.size());
    return TRUE;
}

// Copies the stored content byte for byte, without converting or cutting it; the flag and the
// struct name have no effect.
BOOL CIXCommon::CopyTextTo(BOOL /*bFlag*/, const char* /*lpszStruct*/, char* pOutput, DWORD* pdwSize) const {
    if (!pdwSize || !pOutput || m_dwContentLen >= *pdwSize) return IXTraceError("CIXCommon::SaveToMIX:缓冲区不足");
    if (m_dwContentLen) std::memcpy(pOutput, m_pContent, m_dwContentLen);
    *pdwSize = m_dwContentLen;
    return TRUE;
}

// ---- Reading ------------------------------------------------------------------------------

BOOL CIXCommon::LoadFromDODAD(BOOL bRequest, const char* lpszStruct, const char* pText, DWORD dwLength) {
    Reset();
    // A null text is loaded like an empty one, whereas LoadFromJSONMIX fails on null.
    if (!pText) dwLength = 0;
    TMemBlock copy;
    // The loaders work on this copy. Their line pointers point into it, so it has to live until
    // they return; the extra byte holds the closing zero.
    if (!copy.Alloc(dwLength + 1)) return IXTraceError("CIXCommon::LoadFromDODAD:分配内存失败");
    auto* text = reinterpret_cast<char*>(copy.m_pMem);
    if (dwLength) std::memcpy(text, pText, dwLength);
    text[dwLength] = 0;

    const DWORD pkgOpt = bRequest ? 0xB12 : 0xB22;
    if (!CreateStructAs(lpszStruct, nullptr, 0, 0, IXMODE_OWNBUFFER | IXMODE_WRITE, pkgOpt)) {
        return IXTraceError("CIXCommon::LoadFromDODAD:创建结构失败");
    }
    // Both loaders have traced their failure already, so nothing is added here.
    if (!(bRequest ? LoadRequestLines(text, dwLength) : LoadAnswerShape(text, dwLength))) return FALSE;

    OpenLoadedText();
    return TRUE;
}

DWORD CIXCommon::CountMixRows() const {
    // Rows are counted within the data end: an attachment's bytes hold no
    // rows.
    const DWORD header = GetHeaderLineCount();
    const DWORD separators = m_pContent ? CountSeparators(0, GetContentLength()) : 0;
    // 5 separators with 3 header lines make 2 rows. With fewer separators than header lines the
    // result is 0, as the unsigned difference would wrap to a huge number.
    return separators > header ? separators - header : 0;
}

// The last step of both the MIX and the JSON load: turns the filled data set from writing to
// reading, forgets the old position and goes to the first row behind the header lines.
void CIXCommon::OpenLoadedText() {
    ModifyModeFlags(IXMODE_READ, IXMODE_DIRECTION);
    m_bLineInited = FALSE;
    m_dwCursor = 0;
    if (!IsEmpty()) HardSeekTo(GetHeaderLineCount());
}

// Turns each line into a row in three steps: split it into ID and value pairs, add the fields,
// then set the values. The pairs are collected first so that all fields of the line exist before
// its first value is set.
BOOL CIXCommon::LoadRequestLines(char* pText, DWORD dwLength) {
    TLineReader lines(pText, dwLength);
    lines.SkipLeadingLineEnds();
    const char* line = nullptr;
    DWORD lineLength = 0;
    while (lines.Next(&line, &lineLength)) {
        std::string work(line, lineLength);
        WORD ids[kMaxLineTokens];
        std::string values[kMaxLineTokens];
        int count = 0;
        std::size_t pos = 0;
        // pos may equal the size once, which gives an empty token behind a closing "&"; it is
        // skipped below. After the last token pos is size + 1 and the loop ends.
        while (pos <= work.size()) {
            std::size_t amp = work.find('&', pos);
            if (amp == std::string::npos) amp = work.size();
            std::string token = work.substr(pos, amp - pos);
            pos = amp + 1;
            std::size_t start = 0;
            while (start < token.size() && IsBlank(token[start])) ++start;
            token.erase(0, start);
            if (token.empty()) continue;
            // The first "=" splits the pair, so "F5=a=b" has the value "a=b". Without an "=" the
            // whole token is the key and the value is empty.
            const std::size_t equals = token.find('=');
            std::string key = token.substr(0, equals);
            std::string value = equals == std::string::npos ? std::string() : token.substr(equals + 1);
            clibStrTrimSpaces(key.data());
            // The trimming works in place on the characters, so the string's own size has to be
            // set to the new length afterwards.
            key.resize(std::strlen(key.c_str()));
            // The "F" may be missing and blanks may follow it: "F12", "F 12" and "12" all mean ID
            // 12.
            if (!key.empty() && key[0] == 'F') {
                key.erase(0, 1);
                clibStrTrimSpaces(key.data());
                key.resize(std::strlen(key.c_str()));
            }
            // A pair without an ID, such as "=x" or "F=x", is dropped without an error.
            if (key.empty()) continue;
            if (!value.empty()) {
                // Decoding comes after the split, so a coded "%26" stays in the value as "&" and
                // does not end the pair. Trimming comes last and so removes decoded blanks at the
                // ends as well.
                clibUrlDecodeInPlace(value.data());
                clibStrTrimSpaces(value.data());
                value.resize(std::strlen(value.c_str()));
            }
            if (count >= kMaxLineTokens) return IXTraceError("CIXCommon::LoadFromDODAD:字段数太多");
            ids[count] = static_cast<WORD>(std::atoi(key.c_str()));
            values[count++] = std::move(value);
        }
        // Runs for every line, so AddFieldDynamic is also called for IDs that an earlier line has
        // already added.
        for (int i = 0; i < count; ++i) {
            BOOL added = FALSE;
            // Fields given by ID alone do not fit a data set that carries field infos; the load is
            // refused with IXERR_NOT_ALLOWED.
            if (m_dwPkgOpt & IXPKGOPT_FIELDINFOS) {
                m_nLastError = IXERR_NOT_ALLOWED;
                IXTraceError("CIXCommon::AddField:当前数据集支持字段信息,不支持当前操作");
            } else {
                added = AddFieldDynamic(ids[i], nullptr, nullptr, 0);
                if (!added) IXTraceError("CIXCommon::AddField:添加字段失败");
            }
            if (!added) return IXTraceError("CIXCommon::LoadFromDODAD:设置字段失败");
        }
        for (int i = 0; i < count; ++i) {
            if (!SetItemValue(ids[i], values[i].c_str(), FALSE)) {
                return IXTraceError("CIXCommon::LoadFromDODAD:设置字段失败");
            }
        }
        // A line without any usable pair, such as "&&", adds no row.
        if (count > 0 && !AddEOL()) return IXTraceError("CIXCommon::LoadFromDODAD:添加行结束符失败");
    }
    if (!SetEOR()) return IXTraceError("CIXCommon::LoadFromDODAD:添加请求结束符失败");
    return TRUE;
}

BOOL CIXCommon::LoadAnswerShape(char* pText, DWORD dwLength) {
    // The field line brings names and hidden flags, so the option must be on before the first
    // field is added.
    ModifyPkgOpt(IXPKGOPT_FIELDINFOS, 0);
    // The first line ends at CR LF alone. If there is none, the whole text is the header and no
    // fields or rows are read.
    const char* headerEnd = static_cast<const char*>(IXMemFind(pText, static_cast<int>(dwLength), "\r\n"));
    const DWORD headerLength = headerEnd ? static_cast<DWORD>(headerEnd - pText) : dwLength;
    std::string parts[3];
    {
        const char* p = pText;
        const char* end = pText + headerLength;
        // p may equal end: in "E|5|" the third part is empty but still there. Nothing behind a
        // third bar is taken.
        for (int i = 0; i < 3 && p <= end; ++i) {
            const char* bar = static_cast<const char*>(std::memchr(p, '|', static_cast<std::size_t>(end - p)));
            const char* partEnd = bar ? bar : end;
            parts[i].assign(p, partEnd);
            if (!bar) break;
            p = bar + 1;
        }
    }
    auto setReturn = [&](int nReturnNo, int nTotal) {
        if (SetReturn3(nReturnNo, parts[2].c_str(), nTotal, nullptr, 0, nullptr)) return TRUE;
        IXTraceError("CIXCommon::SetReturn2:设置返回信息异常");
        IXTraceError("CIXCommon::SetReturn:设置返回信息异常");
        return IXTraceError("CIXCommon::LoadFromDODAD:设置返回信息失败");
    };
    // The number counts as an error whatever its sign: both "E|12" and "E|-12" give -12. The error
    // and message forms return here, before any field or row is read.
    if (!parts[0].empty() && parts[0][0] == 'E') return setReturn(-std::abs(std::atoi(parts[1].c_str())), 0);
    if (!parts[0].empty() && parts[0][0] == 'I') return setReturn(std::atoi(parts[1].c_str()), 0);

    // The 2 steps over the CR LF. Without a header end the reader starts at the end of the text
    // and gives no line.
    const DWORD restStart = headerEnd ? headerLength + 2 : dwLength;
    TLineReader lines(pText + restStart, dwLength - restStart);
    const char* line = nullptr;
    DWORD lineLength = 0;
    bool fieldLine = true;
    // An empty line directly behind the header ends the reading before any field is added.
    while (lines.Next(&line, &lineLength) && lineLength > 0) {
        const std::vector<std::string> tokens = AnswerTokens(line, lineLength);
        if (fieldLine) {
            fieldLine = false;
            // Three tokens make a field: ID, name and hidden flag. An incomplete group at the end
            // is left out, so 7 tokens give 2 fields.
            for (std::size_t i = 0; i + 3 <= tokens.size(); i += 3) {
                std::string id = tokens[i];
                if (!id.empty() && id[0] == 'F') id.erase(0, 1);
                IXFIELDINFO info = {};
                // The name must be tested before atoi, which would turn it into 0.
                info.wFieldID = id == kClientKeyName ? kClientKeyID : static_cast<WORD>(std::atoi(id.c_str()));
                std::strncpy(info.szName, tokens[i + 1].c_str(), sizeof(info.szName) - 1);
                info.byHidden = static_cast<BYTE>(std::atoi(tokens[i + 2].c_str()));
                if (!AddFieldDynamic(info.wFieldID, &info, nullptr, 0)) {
                    IXTraceError("CIXCommon::AddField:添加字段失败");
                    return IXTraceError("CIXCommon::LoadFromDODAD:添加字段定义失败");
                }
            }
            continue;
        }
        // Tokens are values by position, in the order of the field line.
        for (const std::string& token : tokens) {
            // A token that is no valid field text is taken as it stands.
            std::vector<char> value(token.size() + 1);
            int length =
                IXUnescape(token.data(), static_cast<int>(token.size()), value.data(), static_cast<int>(value.size()));
            if (length < 0) {
                std::memcpy(value.data(), token.data(), token.size());
                length = static_cast<int>(token.size());
            }
            // The length is checked before the cast to WORD below, which could cut a longer one to
            // a small number.
            if (static_cast<DWORD>(length) >= kMaxValueLength) {
                m_nFatalError = IXERR_TOO_LONG;
                IXTraceError("CIXCommon::AddItemValue:字段太长");
                return IXTraceError("CIXCommon::LoadFromDODAD:添加字段失败");
            }
            if (!AddItemRawBinaryValue(value.data(), static_cast<WORD>(length), FALSE, FALSE, TRUE)) {
                return IXTraceError("CIXCommon::LoadFromDODAD:添加字段失败");
            }
        }
        if (!AddEOL()) return IXTraceError("CIXCommon::LoadFromDODAD:添加行结束符失败");
    }
    // The return values are set after the rows, as in LoadJsonAnswer. The total is the header's
    // second part and not a count of the rows read: "0|2|ok" gives return number 0 and total 2.
    return setReturn(std::atoi(parts[0].c_str()), std::atoi(parts[1].c_str()));
}

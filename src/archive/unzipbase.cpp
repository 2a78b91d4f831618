/*
 * Reads a ZIP archive through a seekable stream: it finds the end record, steps through the
 * central directory and unpacks the current entry piece by piece. OpenArchive comes first, as it
 * sets the offsets the rest counts from. Moves between entries end in ReadCurrentHeader, which
 * fills m_info and m_bCurrentValid. OpenCurrentFile copies what it needs from there into a
 * CReadState, which ReadCurrentFile uses up and CloseCurrentFile checks and frees. The open entry
 * keeps its own archive position, so directory reads between two data reads do not disturb it.
 */
#include "archive/unzipbase.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
// The end record lies within the last 65,535 bytes, searched backwards in
// overlapping windows.
constexpr std::uint64_t kMaxBackRead = 0xFFFF;
constexpr std::uint64_t kSearchStep = 1024;
// Four bytes more than the step, so that a signature across the border of two windows lies whole
// in one of them.
constexpr std::size_t kSearchWindow = 1028;
constexpr unsigned int kInputBufferSize = 16384;

constexpr std::uint64_t kFlagEncrypted = 0x1;
constexpr std::uint64_t kFlagDataDescriptor = 0x8;
constexpr std::uint64_t kMethodStored = 0;
constexpr std::uint64_t kMethodDeflated = 8;

// Put together byte by byte, so the result depends on neither the machine's byte order nor the
// alignment of p.
std::uint32_t Le16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const unsigned char* p) {
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A short read counts as a failure, so callers never parse a header that is only partly filled.
bool ReadAt(CUnzipStream& stream, std::uint64_t nOffset, void* lpBuffer, std::size_t nCount) {
    stream.Seek(nOffset);
    return stream.Read(lpBuffer, nCount) == nCount;
}

// Seconds are stored halved, so a field of 5 means 10. Years count from 1980 but tm_year from
// 1900, so a field of 45 becomes 125. Months go from 1-based to 0-based.
std::uint32_t DosDateToTime(std::uint64_t dosDate) {
    std::tm tm{};
    tm.tm_sec = static_cast<int>(2 * (dosDate & 0x1F));
    tm.tm_min = static_cast<int>((dosDate >> 5) & 0x3F);
    tm.tm_hour = static_cast<int>((dosDate >> 11) & 0x1F);
    tm.tm_mday = static_cast<int>((dosDate >> 16) & 0x1F);
    tm.tm_mon = static_cast<int>(((dosDate >> 21) & 0x0F)) - 1;
    tm.tm_year = static_cast<int>((dosDate >> 25) & 0x7F) + 80;
    // Leaves it to mktime to find out whether daylight saving applies; the fields are taken as
    // local time.
    tm.tm_isdst = -1;
    return static_cast<std::uint32_t>(std::mktime(&tm));
}

}  // namespace

// The reading record of the open entry.
struct CUnzipBase::CReadState {
    unsigned char input[kInputBufferSize];
    // Its next_in and avail_in also serve stored entries, as the cursor into input; the inflate
    // part is live only with bStreamInitialised.
    z_stream stream{};
    std::uint64_t nPos = 0;  // of the next compressed byte, in the archive
    bool bStreamInitialised = false;
    std::uint64_t nExtraOffset = 0;
    std::uint32_t nExtraSize = 0;
    // How much of the local extra field GetLocalExtrafield has handed out so far.
    std::uint32_t nExtraRead = 0;
    // Running sum over the uncompressed bytes delivered, compared with nExpectedCrc at the close.
    std::uint32_t nCrc = 0;
    std::uint32_t nExpectedCrc = 0;
    std::uint64_t nCompressedLeft = 0;
    std::uint64_t nUncompressedLeft = 0;
    std::uint64_t nUncompressedSize = 0;
    std::uint64_t nMethod = 0;
    std::uint64_t nBytesBefore = 0;
    // The entry's data ended before its size, or did not inflate: every
    // later read and the close fail.
    bool bDamaged = false;
};

CUnzipBase::CUnzipBase(CUnzipStream& stream) : m_stream(stream) {}

CUnzipBase::~CUnzipBase() {
    // Must come before the loop: inflateEnd gives its blocks back through ZFree, which takes them
    // off the list. The loop then deletes just what is left; the other way round, blocks would be
    // freed twice.
    CloseCurrentFile();
    for (POSITION pos = m_allocations.GetHeadPosition(); pos;) {
        delete[] static_cast<unsigned char*>(m_allocations.GetNext(pos));
    }
    m_allocations.RemoveAll();
}

// Searches from the back, so the last signature in the archive wins. With 3000 bytes the windows
// start at 1972, 948 and 0. An archive of four bytes or fewer never enters the loop and has no
// record.
bool CUnzipBase::FindEndRecord(std::uint64_t& rPos) {
    std::uint64_t size = m_stream.GetLength();
    std::uint64_t backLimit = std::min(kMaxBackRead, size);
    unsigned char window[kSearchWindow];
    std::uint64_t backRead = 4;
    while (backRead < backLimit) {
        backRead = std::min(backRead + kSearchStep, backLimit);
        std::uint64_t readPos = size - backRead;
        std::size_t readSize = static_cast<std::size_t>(std::min<std::uint64_t>(kSearchWindow, size - readPos));
        if (!ReadAt(m_stream, readPos, window, readSize)) return false;
        // The first i tried is readSize - 4, the last place where four bytes still fit: 1024 in a
        // full window of 1028. readSize is at least 5 here, so the subtraction cannot wrap.
        for (std::size_t i = readSize - 3; i-- > 0;) {
            if (Le32(window + i) == kEndSignature) {
                rPos = readPos + i;
                // A record at the very start counts as none: the search
                // reports "not found" as position 0.
                return rPos != 0;
            }
        }
    }
    return false;
}

bool CUnzipBase::OpenArchive() {
    std::uint64_t endPos = 0;
    unsigned char record[kEndRecordSize];
    if (!FindEndRecord(endPos) || !ReadAt(m_stream, endPos, record, sizeof(record))) {
        m_nLastError = UNZIP_ERR_BADZIP;
        return false;
    }
    std::uint32_t disk = Le16(record + 4);
    std::uint32_t centralDisk = Le16(record + 6);
    std::uint32_t entriesHere = Le16(record + 8);
    std::uint32_t entriesTotal = Le16(record + 10);
    std::uint64_t centralSize = Le32(record + 12);
    std::uint64_t centralOffset = Le32(record + 16);
    std::uint64_t commentSize = Le16(record + 20);
    // Archives split over several disks are refused. The directory must also end at or before the
    // end record, which keeps the subtraction for m_nBytesBefore from wrapping.
    if (entriesHere != entriesTotal || disk != 0 || centralDisk != 0 || endPos < centralOffset + centralSize) {
        m_nLastError = UNZIP_ERR_BADZIP;
        return false;
    }
    m_nEntryCount = entriesHere;
    m_nCommentSize = commentSize;
    m_nCentralSize = centralSize;
    m_nCentralOffset = centralOffset;
    // Bytes that stand ahead of the archive proper. With the end record at 5100, the directory at
    // 4000 and 1000 bytes long, it is 100, and every offset stored in the archive has to be
    // shifted by that much.
    m_nBytesBefore = endPos - (centralOffset + centralSize);
    m_nEndPos = endPos;
    // The result is not passed on: an archive without entries opens too, just with no current
    // entry.
    GoToFirstFile();
    return true;
}

void CUnzipBase::Close() {
    if (m_pReadState) CloseCurrentFile();
    m_stream.Close();
    // From here GoToNextFile, LocateFile and OpenCurrentFile refuse, while GetGlobalInfo still
    // gives the numbers read at the opening.
    m_bCurrentValid = false;
}

void CUnzipBase::GetGlobalInfo(UNZIP_GLOBAL_INFO& rInfo) const {
    rInfo.nEntryCount = m_nEntryCount;
    rInfo.nCommentSize = m_nCommentSize;
}

int CUnzipBase::GetGlobalComment(char* lpBuffer, int nSize) {
    if (!lpBuffer || nSize <= 0 || m_stream.IsClosed()) return 0;
    std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(nSize), m_nCommentSize));
    m_stream.Seek(m_nEndPos + kEndRecordSize);
    std::size_t got = m_stream.Read(lpBuffer, want);
    // The closing zero is written only where there is room: a comment of 10 bytes in a buffer of
    // 10 gets none, so callers must go by the returned count.
    if (got < static_cast<std::size_t>(nSize)) lpBuffer[got] = 0;
    return static_cast<int>(got);
}

bool CUnzipBase::GoToFirstFile() {
    m_nEntryNumber = 0;
    // Counted from the archive's own start; ReadCurrentHeader adds m_nBytesBefore.
    m_nCentralPos = m_nCentralOffset;
    return ReadCurrentHeader();
}

bool CUnzipBase::GoToNextFile() {
    if (!m_bCurrentValid || IsLastEntry()) return false;
    StepToNextEntry();
    ReadCurrentHeader();
    return true;
}

// Needs m_info to be that of the entry being left, so it must run before ReadCurrentHeader
// overwrites it. A name of 8 bytes with no extra field or comment moves the position by 46 + 8 =
// 54.
void CUnzipBase::StepToNextEntry() {
    m_nCentralPos += kCentralHeaderSize + m_info.nNameLength + m_info.nExtraLength + m_info.nCommentLength;
    ++m_nEntryNumber;
}

// Reads one character more than the longest name LocateFile accepts, so an overlong name stays
// longer than any searched one instead of matching by its cut-off start. The last byte is zeroed
// beforehand because ReadCurrentHeader adds no zero when the name fills its space.
bool CUnzipBase::ReadSearchName(char (&name)[UNZIP_MAX_NAME + 2]) {
    name[UNZIP_MAX_NAME + 1] = 0;
    return ReadCurrentHeader(name, UNZIP_MAX_NAME + 1);
}

bool CUnzipBase::ReadCurrentHeader(char* lpszName, std::size_t nNameSize) {
    // Cleared first, so that a header that fails to read leaves no current entry rather than the
    // old one's data.
    m_bCurrentValid = false;
    unsigned char h[kCentralHeaderSize];
    if (m_stream.IsClosed() || !ReadAt(m_stream, m_nBytesBefore + m_nCentralPos, h, sizeof(h)) ||
        Le32(h) != kCentralSignature) {
        m_nLastError = UNZIP_ERR_BADZIP;
        return false;
    }
    m_info.nVersionMadeBy = Le16(h + 4);
    m_info.nVersionNeeded = Le16(h + 6);
    m_info.nFlag = Le16(h + 8);
    m_info.nMethod = Le16(h + 10);
    m_info.nDosDate = Le32(h + 12);
    m_info.nCrc = Le32(h + 16);
    m_info.nCompressedSize = Le32(h + 20);
    m_info.nUncompressedSize = Le32(h + 24);
    m_info.nNameLength = Le16(h + 28);
    m_info.nExtraLength = Le16(h + 30);
    m_info.nCommentLength = Le16(h + 32);
    m_info.nDiskNumberStart = Le16(h + 34);
    m_info.nInternalAttrib = Le16(h + 36);
    m_info.nExternalAttrib = Le32(h + 38);
    m_info.nModifyTime = DosDateToTime(m_info.nDosDate);
    m_nLocalHeaderOffset = Le32(h + 42);
    m_bCurrentValid = true;
    // The name follows the fixed header directly and the stream already stands there, so no seek
    // is needed. Another stream access put in between would break this.
    if (lpszName && nNameSize > 0) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(m_info.nNameLength, nNameSize));
        std::size_t got = m_stream.Read(lpszName, n);
        if (got < nNameSize) lpszName[got] = 0;
    }
    return true;
}

// Each output is optional: a null buffer or a size of 0 skips that part.
bool CUnzipBase::GetCurrentFileInfo(UNZIP_FILE_INFO* pInfo, char* lpszName, std::size_t nNameSize, void* lpExtra,
                                    std::size_t nExtraSize, char* lpszComment, std::size_t nCommentSize) {
    if (!m_bCurrentValid) return false;
    if (pInfo) *pInfo = m_info;
    std::uint64_t at = m_nBytesBefore + m_nCentralPos + kCentralHeaderSize;
    // Takes its position from at, by reference. That moves on by the stored lengths, not by what
    // was copied, so a name buffer that is too small does not shift the extra field or the
    // comment.
    auto readPart = [&](void* lpBuffer, std::size_t nSize, std::uint64_t nLength, bool bText) {
        if (!lpBuffer || nSize == 0) return;
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(nLength, nSize));
        m_stream.Seek(at);
        std::size_t got = m_stream.Read(lpBuffer, n);
        if (bText && got < nSize) static_cast<char*>(lpBuffer)[got] = 0;
    };
    readPart(lpszName, nNameSize, m_info.nNameLength, true);
    at += m_info.nNameLength;
    readPart(lpExtra, nExtraSize, m_info.nExtraLength, false);
    at += m_info.nExtraLength;
    readPart(lpszComment, nCommentSize, m_info.nCommentLength, true);
    return true;
}

void CUnzipBase::RestoreEntry(std::uint64_t nEntryNumber, std::uint64_t nCentralPos) {
    m_nEntryNumber = nEntryNumber;
    m_nCentralPos = nCentralPos;
    // Read it again, so that the entry info matches the entry that is current.
    ReadCurrentHeader();
}

bool CUnzipBase::LocateFile(const char* lpszName) {
    if (!lpszName || std::strlen(lpszName) > UNZIP_MAX_NAME) {
        m_nLastError = UNZIP_ERR_PARAM;
        return false;
    }
    // Without a valid current entry there would be nothing to go back to after a search in vain.
    if (!m_bCurrentValid) return false;
    std::uint64_t number = m_nEntryNumber;
    std::uint64_t pos = m_nCentralPos;
    // strcoll compares by the collation of the C locale in force, not byte by byte.
    auto matches = [lpszName](const char* name) { return std::strcoll(name, lpszName) == 0; };
    if (ScanNames(0, m_nCentralOffset, matches) > 0) return true;
    // The scan has moved the current entry; a failed search puts back the one that was current
    // before.
    RestoreEntry(number, pos);
    return false;
}

// Compares the entry's local header with its central one. The extra field is taken from here
// because its length may differ from the central copy, and the data starts right behind it.
bool CUnzipBase::CheckLocalHeader(std::uint64_t& rExtraOffset, std::uint32_t& rExtraSize) {
    unsigned char h[kLocalHeaderSize];
    if (!ReadAt(m_stream, m_nBytesBefore + m_nLocalHeaderOffset, h, sizeof(h)) || Le32(h) != kLocalSignature) {
        return false;
    }
    std::uint32_t flag = Le16(h + 6);
    std::uint32_t method = Le16(h + 8);
    if (method != m_info.nMethod || (method != kMethodStored && method != kMethodDeflated)) return false;
    // With the data descriptor flag the CRC and sizes follow the data, so the fields here need not
    // hold them and are not compared.
    if (!(flag & kFlagDataDescriptor) && (Le32(h + 14) != m_info.nCrc || Le32(h + 18) != m_info.nCompressedSize ||
                                          Le32(h + 22) != m_info.nUncompressedSize)) {
        return false;
    }
    if (Le16(h + 26) != m_info.nNameLength) return false;
    rExtraSize = Le16(h + 28);
    // Like the other stored offsets it leaves out m_nBytesBefore, which is added when reading.
    rExtraOffset = m_nLocalHeaderOffset + kLocalHeaderSize + m_info.nNameLength;
    return true;
}

bool CUnzipBase::OpenCurrentFile() {
    if (!m_bCurrentValid) {
        m_nLastError = UNZIP_ERR_PARAM;
        return false;
    }
    if (m_pReadState) CloseCurrentFile();
    std::uint64_t extraOffset = 0;
    std::uint32_t extraSize = 0;
    // An encrypted entry would only yield its cipher text.
    if ((m_info.nFlag & kFlagEncrypted) || !CheckLocalHeader(extraOffset, extraSize)) {
        m_nLastError = UNZIP_ERR_BADZIP;
        return false;
    }
    auto state = std::unique_ptr<CReadState>(new (std::nothrow) CReadState);
    if (!state) return false;
    state->nExtraOffset = extraOffset;
    state->nExtraSize = extraSize;
    state->nExpectedCrc = static_cast<std::uint32_t>(m_info.nCrc);
    state->nCompressedLeft = m_info.nCompressedSize;
    state->nUncompressedLeft = m_info.nUncompressedSize;
    state->nUncompressedSize = m_info.nUncompressedSize;
    state->nMethod = m_info.nMethod;
    state->nBytesBefore = m_nBytesBefore;
    state->nPos = extraOffset + extraSize;
    if (state->nMethod == kMethodDeflated) {
        state->stream.zalloc = ZAlloc;
        state->stream.zfree = ZFree;
        // With tracking on, zlib's blocks are listed in m_allocations, and the destructor can free
        // any that remain.
        state->stream.opaque = m_bTrackAllocations ? &m_allocations : nullptr;
        // Negative window bits select raw deflate data, as ZIP entries have no zlib header. A
        // failed start shows only when data is read, as Z_MEM_ERROR.
        if (inflateInit2(&state->stream, -MAX_WBITS) == Z_OK) state->bStreamInitialised = true;
    }
    // Only the pointer moves. zlib's inner state points back to its z_stream, so the record must
    // keep its address while the entry is open.
    m_pReadState = std::move(state);
    return true;
}

// Called from zlib's C code, so failure is a null return and not an exception. When tracking, a
// block that cannot be listed is freed again and counts as not allocated.
void* CUnzipBase::ZAlloc(void* opaque, unsigned int nItems, unsigned int nSize) {
    auto* block = new (std::nothrow) unsigned char[static_cast<std::size_t>(nItems) * nSize];
    if (block && opaque && !static_cast<TList<void*>*>(opaque)->AddTail(block)) {
        delete[] block;
        return nullptr;
    }
    return block;
}

void CUnzipBase::ZFree(void* opaque, void* block) {
    if (opaque) {
        auto* list = static_cast<TList<void*>*>(opaque);
        POSITION pos = list->Find(block);
        if (pos) list->RemoveAt(pos);
    }
    delete[] static_cast<unsigned char*>(block);
}

// Fills the buffer as far as the entry reaches: an entry of 100 bytes read with a buffer of 64
// gives 64, then 36, then 0. A failure returns an error code, not the count of bytes already
// placed in the buffer.
int CUnzipBase::ReadCurrentFile(void* lpBuffer, unsigned int nLength) {
    CReadState* s = m_pReadState.get();
    if (!s) {
        m_nLastError = UNZIP_ERR_PARAM;
        return -1;
    }
    if (s->bDamaged) {
        m_nLastError = UNZIP_ERR_BADZIP;
        return UNZIP_ERR_BADZIP;
    }
    if (!lpBuffer || nLength == 0) return 0;
    unsigned int wanted = static_cast<unsigned int>(std::min<std::uint64_t>(nLength, s->nUncompressedLeft));
    if (wanted == 0) return 0;
    // The count is returned as an int.
    wanted = std::min<unsigned int>(wanted, 0x7FFFFFFF);
    auto* out = static_cast<unsigned char*>(lpBuffer);
    unsigned int delivered = 0;
    while (delivered < wanted) {
        // Refills only once the last block is used up, since the new one overwrites input from its
        // start.
        if (s->stream.avail_in == 0 && s->nCompressedLeft > 0) {
            unsigned int n = static_cast<unsigned int>(std::min<std::uint64_t>(kInputBufferSize, s->nCompressedLeft));
            if (!ReadAt(m_stream, s->nBytesBefore + s->nPos, s->input, n)) {
                // The archive ends inside the entry's data.
                return Damaged();
            }
            s->nPos += n;
            s->nCompressedLeft -= n;
            s->stream.next_in = s->input;
            s->stream.avail_in = n;
        }
        unsigned int produced;
        if (s->nMethod == kMethodDeflated) {
            if (!s->bStreamInitialised) return Z_MEM_ERROR;
            s->stream.next_out = out + delivered;
            s->stream.avail_out = wanted - delivered;
            int err = inflate(&s->stream, Z_SYNC_FLUSH);
            // inflate reports just the space left, so the output is the difference: with 64 wanted
            // and 24 left over, 40 bytes came.
            produced = (wanted - delivered) - s->stream.avail_out;
            s->nCrc = static_cast<std::uint32_t>(crc32(s->nCrc, out + delivered, produced));
            s->nUncompressedLeft -= produced;
            delivered += produced;
            // A stream that ends before the entry's size is short.
            if (err == Z_STREAM_END) return delivered < wanted ? Damaged() : static_cast<int>(delivered);
            // Also ends the loop when the compressed bytes run out before the stream's end:
            // inflate can then make no progress and returns Z_BUF_ERROR, which is negative.
            if (err < 0) {
                s->bDamaged = true;
                m_nLastError = UNZIP_ERR_BADZIP;
                return err;
            }
        } else {
            // Stored data that ends before the entry's size is short.
            if (s->stream.avail_in == 0) return Damaged();
            // Bounded by the request and by the loaded block: 20000 bytes from a fresh entry take
            // two rounds, 16384 and 3616.
            produced = std::min(wanted - delivered, s->stream.avail_in);
            std::memcpy(out + delivered, s->stream.next_in, produced);
            s->nCrc = static_cast<std::uint32_t>(crc32(s->nCrc, out + delivered, produced));
            s->stream.next_in += produced;
            s->stream.avail_in -= produced;
            s->nUncompressedLeft -= produced;
            delivered += produced;
        }
    }
    return static_cast<int>(delivered);
}

int CUnzipBase::Damaged() {
    m_pReadState->bDamaged = true;
    m_nLastError = UNZIP_ERR_BADZIP;
    return UNZIP_ERR_BADZIP;
}

bool CUnzipBase::CloseCurrentFile() {
    if (!m_pReadState) return false;
    bool ok = true;
    if (m_pReadState->bDamaged) {
        m_nLastError = UNZIP_ERR_BADZIP;
        ok = false;
    } else if (m_pReadState->nUncompressedLeft == 0 && m_pReadState->nCrc != m_pReadState->nExpectedCrc) {
        m_nLastError = UNZIP_ERR_CRC;
        ok = false;
    }
    // Must precede the reset, as zlib's state is reached through the record.
    if (m_pReadState->bStreamInitialised) inflateEnd(&m_pReadState->stream);
    m_pReadState.reset();
    return ok;
}

std::int64_t CUnzipBase::Tell() {
    if (!m_pReadState) {
        m_nLastError = UNZIP_ERR_PARAM;
        return -1;
    }
    // Position in the uncompressed data: size 100 with 36 left gives 64.
    return static_cast<std::int64_t>(m_pReadState->nUncompressedSize - m_pReadState->nUncompressedLeft);
}

bool CUnzipBase::Eof() {
    if (!m_pReadState) {
        m_nLastError = UNZIP_ERR_PARAM;
        // With no entry open this answers true, so a loop that reads until the end stops.
        return true;
    }
    return m_pReadState->nUncompressedLeft == 0;
}

// Hands the local extra field out in pieces: 20 bytes with a buffer of 12 give 12, then 8, then 0.
// A null buffer asks how many are left and uses none up. It may be mixed with ReadCurrentFile,
// which seeks to its own position before it loads a block.
int CUnzipBase::GetLocalExtrafield(void* lpBuffer, unsigned int nLength) {
    CReadState* s = m_pReadState.get();
    if (!s) {
        m_nLastError = UNZIP_ERR_PARAM;
        return -1;
    }
    std::uint32_t left = s->nExtraSize - s->nExtraRead;
    if (!lpBuffer) return static_cast<int>(left);
    std::uint32_t n = std::min<std::uint32_t>(nLength, left);
    if (n == 0) return 0;
    m_stream.Seek(s->nBytesBefore + s->nExtraOffset + s->nExtraRead);
    std::size_t got = m_stream.Read(lpBuffer, n);
    s->nExtraRead += static_cast<std::uint32_t>(got);
    return static_cast<int>(got);
}

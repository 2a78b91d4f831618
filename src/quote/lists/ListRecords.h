// The binary records of the list requests and answers: the block list
// (function 4657), the new-issue list (4658) and the related blocks of a
// security (4632). Pure functions over bounded little-endian readers and
// writers: an answer is never read past its end, and a record that is not
// wholly present yields nothing.
//
// Thread-safety: reentrant.
#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kiv::lists {

inline constexpr quint16 kBlockListFunc = 4657;
inline constexpr quint16 kNewIssueFunc = 4658;
inline constexpr quint16 kRelatedBlocksFunc = 4632;

inline constexpr qsizetype kBlockListRequestSize = 20;
inline constexpr qsizetype kNewIssueRequestSize = 16;
inline constexpr qsizetype kBlockRecordSize = 160;
inline constexpr qsizetype kBlockSubRecordSize = 80;
inline constexpr qsizetype kNewIssueRecordSize = 56;

// What a block-list request asks.
struct BlockListAsk {
    qint16 wantNum = 0;
    quint8 blockType = 0;
    bool ascending = false;  // byte 5
    bool bySpeed = false;    // byte 6: sorted by rise speed
    bool wantSpeed = false;  // byte 7: rise speed wanted
    quint16 startRow = 0;
};
QByteArray BlockListRequest(const BlockListAsk& ask);

// The 16-byte new-issue request.
QByteArray NewIssueRequest();

// One 80-byte half of a block record: the block, or its leading security.
// Code and name are empty when the half runs past the data, when the code
// is not UTF-8 or the name not GB 18030. The code keeps its NUL padding
// and loses its blanks; the name is cut at its first NUL.
struct BlockSide {
    qint16 setcode = 0;
    QString code;
    QString name;
    float price = 0;
    float speed = 0;
    float close = 0;
};

struct BlockRecord {
    BlockSide block;
    BlockSide leader;
};

struct BlockListAnswer {
    qint16 head = 0;   // must be at least 1
    qint16 count = 0;  // number of blocks announced, must be at least 1
    // One entry per announced block whose header lies inside the data;
    // blocks past the end are missing from the back.
    std::vector<BlockRecord> blocks;
};
// None when the data is shorter than the 4-byte header.
std::optional<BlockListAnswer> ParseBlockList(const QByteArray& data);

// The eleven texts of each new-issue record, in the row order of the
// lists (last record first). The count is clamped to the records wholly
// present; a negative count gives no rows.
std::vector<QStringList> ParseNewIssues(const QByteArray& data);

inline constexpr qsizetype kRelatedBlocksRequestSize = 49;
inline constexpr qsizetype kRelatedBlocksHeadSize = 27;

// The 49-byte request of the related blocks ("Stock_GLHQ") of a security;
// the code is cut at 22 bytes of UTF-8.
QByteArray RelatedBlocksRequest(quint16 setcode, const QString& code);

// The rows of a related-blocks answer, sorted by INDEX: maps of INDEX,
// ZQSETCODE, ZQCODE, ZQNAME, NOW and CLOSE. ZQNAME and NOW are texts (a
// JSON number as its JSON text); a row shorter than six elements, or with
// an object or array as name or price, is skipped. None for an answer
// shorter than its 27-byte head, a text length past the data, text that is
// not GB 18030 or JSON that is not an array of arrays.
std::optional<std::vector<QVariantMap>> ParseRelatedBlocks(const QByteArray& data);

}  // namespace kiv::lists

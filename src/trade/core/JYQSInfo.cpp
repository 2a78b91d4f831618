/*
 * Reads the firm list out of XML bytes and answers simple questions about a firm's branches.
 * ParseTradeXML selects the firm nodes and passes each to ReadFirm, which fills one record and
 * calls the smaller readers for its login modes, branches and branch map. Attributes are read as
 * text, and the numeric ones go through LeadingInt. ParsePrefix turns the range text of a branch
 * map item into paired start and end numbers.
 */
#include "trade/core/JYQSInfo.h"

#include <algorithm>

#include "trade/core/TextNumbers.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

using kiv::platform::XmlDocument;
using kiv::platform::XmlNode;

namespace {

std::int32_t LeadingInt(const QString& text) { return tradetext::LeadingInt32(text); }

std::shared_ptr<JYQSLoginMode> ReadLoginMode(const XmlNode& node) {
    auto mode = std::make_shared<JYQSLoginMode>();
    // Widened straight from a signed 32-bit value, so a negative number is sign-extended: -1
    // becomes 18446744073709551615. ReadBranch widens its host type in the same way.
    mode->setAccounttype(static_cast<std::uint64_t>(LeadingInt(GetAttributeStringValue(node, "AccountType"))));
    mode->setPrompt(GetAttributeStringValue(node, "Prompt"));
    const QString hostTypes = GetAttributeStringValue(node, "HostType");
    // Splitting an empty text would give a list with one empty entry, not an empty list, hence the
    // check. "1,2" gives two entries.
    mode->setHosttypes(hostTypes.isEmpty() ? QStringList() : hostTypes.split(u','));
    return mode;
}

std::shared_ptr<JYQSBranch> ReadBranch(const XmlNode& node) {
    auto branch = std::make_shared<JYQSBranch>();
    branch->setHosttype(static_cast<std::uint64_t>(LeadingInt(GetAttributeStringValue(node, "HostType"))));
    branch->setBranchid(GetAttributeStringValue(node, "ID"));
    branch->setName(GetAttributeStringValue(node, "Name"));
    return branch;
}

std::shared_ptr<Vyyb> ReadBranchMap(const XmlNode& node) {
    auto map = std::make_shared<Vyyb>();
    map->setMaxaccountlen(LeadingInt(GetAttributeStringValue(node, "MAXACCOUNTLEN")));
    map->setMustaccountlen(LeadingInt(GetAttributeStringValue(node, "MUSTACCOUNTLEN")));
    map->setHeadlen(LeadingInt(GetAttributeStringValue(node, "HEADLEN")));
    const std::vector<XmlNode> items = node.select("./yybs/ITEM");
    // Without items the range list stays unset rather than empty, so a reader must test for it
    // before use.
    if (!items.empty()) {
        std::vector<std::shared_ptr<YybRange>> ranges;
        for (const XmlNode& item : items) {
            auto range = std::make_shared<YybRange>();
            range->setId(LeadingInt(GetAttributeStringValue(item, "ID")));
            // ParsePrefix appends, so it needs the fresh range made above to start from index 0.
            range->ParsePrefix(GetAttributeStringValue(item, "Prefix"));
            ranges.push_back(std::move(range));
        }
        map->setYybrange(std::move(ranges));
    }
    return map;
}

std::shared_ptr<JYQSInfo> ReadFirm(const XmlNode& node) {
    auto firm = std::make_shared<JYQSInfo>();
    firm->setQstag(GetAttributeStringValue(node, "QsTag"));
    firm->setClassificationname(GetAttributeStringValue(node, "ClassificationName"));
    // Going through the unsigned 32-bit type first keeps the id within 32 bits: -1 becomes
    // 4294967295 instead of a sign-extended 64-bit number.
    firm->setQsid(
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(LeadingInt(GetAttributeStringValue(node, "QsId")))));
    firm->setQsjc(GetAttributeStringValue(node, "QsJc"));
    firm->setQsbs(GetAttributeStringValue(node, "QsBs"));
    firm->setPtjysite(GetAttributeStringValue(node, "PtjySite"));
    firm->setXyjysite(GetAttributeStringValue(node, "XyjySite"));
    firm->setGgjysite(GetAttributeStringValue(node, "GgjySite"));
    firm->setQhjysite(GetAttributeStringValue(node, "QhjySite"));
    firm->setQqjysite(GetAttributeStringValue(node, "QqjySite"));
    firm->setMnjysite(GetAttributeStringValue(node, "MnjySite"));
    std::vector<std::shared_ptr<JYQSLoginMode>> modes;
    for (const XmlNode& mode : node.select("./LoginMode/ITEM")) modes.push_back(ReadLoginMode(mode));
    firm->setJsqsloginmodes(modes);
    std::vector<std::shared_ptr<JYQSBranch>> branches;
    for (const XmlNode& branch : node.select("./Branch/ITEM")) branches.push_back(ReadBranch(branch));
    firm->setJsqsbranchs(branches);
    const XmlNode map = node.selectFirst("./BranchMap");
    // A firm without a BranchMap node keeps a null vyybs, which copy() also allows for.
    if (!map.isNull()) firm->setVyybs(ReadBranchMap(map));
    return firm;
}

}  // namespace

void YybRange::SetStartRange(int index, std::int32_t value) {
    if (index >= 0 && index < kMaxRanges) m_start[static_cast<std::size_t>(index)] = value;
}

void YybRange::SetEndRange(int index, std::int32_t value) {
    if (index >= 0 && index < kMaxRanges) m_end[static_cast<std::size_t>(index)] = value;
}

std::int32_t YybRange::GetStartRange(int index) const {
    return index >= 0 && index < kMaxRanges ? m_start[static_cast<std::size_t>(index)] : 0;
}

std::int32_t YybRange::GetEndRange(int index) const {
    return index >= 0 && index < kMaxRanges ? m_end[static_cast<std::size_t>(index)] : 0;
}

// For "100-199;abc;300-309" the first piece is stored at index 0, "abc" is passed over, and
// "300-309" is never reached because no ";" closes it, so nRealNum ends at 1.
void YybRange::ParsePrefix(const QString& prefix) {
    QStringView rest(prefix);
    for (qsizetype end = rest.indexOf(u';'); end >= 0 && nRealNum() < kMaxRanges; end = rest.indexOf(u';')) {
        const QStringView piece = rest.left(end);
        // The piece is cut off before the dash test, so that skipping it still moves the loop on
        // to the next one.
        rest = rest.mid(end + 1);
        const qsizetype dash = piece.indexOf(u'-');
        if (dash < 0) continue;  // not a range; the list goes on
        SetStartRange(nRealNum(), LeadingInt(piece.left(dash).toString()));
        SetEndRange(nRealNum(), LeadingInt(piece.mid(dash + 1).toString()));
        // Raised last: both setters above use the old count as their index, which keeps a start
        // and its end in the same slot.
        setNRealNum(nRealNum() + 1);
    }
}

std::shared_ptr<JYQSInfo> JYQSInfo::copy() const {
    auto firm = std::make_shared<JYQSInfo>(*this);
    // The copy constructor shares the branch map pointer; without this step, a change to the
    // copy's map would show in the original firm too.
    if (vyybs_) firm->setVyybs(vyybs_->copy());
    return firm;
}

// Document order decides when several branches share a host type, since ReadFirm appends them as
// they are read.
std::optional<QString> JYQSInfo::GetFirstBranchID(std::uint64_t hostType) const {
    for (const auto& branch : jsqsbranchs_) {
        if (branch->hosttype() == hostType) return branch->branchid();
    }
    return std::nullopt;
}

std::uint64_t JYQSInfo::GetBranchNum(std::uint64_t hostType) const {
    return static_cast<std::uint64_t>(std::count_if(
        jsqsbranchs_.begin(), jsqsbranchs_.end(), [&](const auto& branch) { return branch->hosttype() == hostType; }));
}

std::optional<std::vector<std::shared_ptr<JYQSInfo>>> ParseTradeXML(const QByteArray& bytes) {
    auto document = XmlDocument::parse(bytes);
    if (!document) return std::nullopt;
    const std::vector<XmlNode> firms = document.value().root().select("//Classification/ITEM");
    // No firm is reported as none, so a caller that gets a list can rely on it holding at least
    // one.
    if (firms.empty()) return std::nullopt;
    std::vector<std::shared_ptr<JYQSInfo>> list;
    for (const XmlNode& firm : firms) list.push_back(ReadFirm(firm));
    return list;
}

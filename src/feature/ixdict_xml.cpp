// CIXDict: the dictionary XML file and the mapper XML file, both read with
// the small XML reader. Element and attribute names compare without regard
// to case. Each reader fills a dictionary set aside and takes it over only
// when the whole file was read.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "feature/ixbase.h"
#include "feature/ixdict.h"
#include "litexml/tinyxml.h"

namespace {

constexpr int kMaxTypes = 256;
constexpr int kMaxFields = 8192;
constexpr int kMaxStructs = 8192;
constexpr int kMaxRenamings = 512;

bool IsNamed(const TINYXML_NODE* node, const char* name) {
    return node->nKind != TINYXML_TEXT && strcasecmp(node->lpszName, name) == 0;
}

int IntAttribute(const CTinyXML& xml, const TINYXML_NODE* node, const char* name, int nDefault) {
    const char* value = xml.GetAttribute(node, name);
    return value ? std::atoi(value) : nDefault;
}

// The children of an element with the name and kind (TINYXML_EMPTY,
// TINYXML_ELEMENT, or -1 for either).
std::vector<const TINYXML_NODE*> Children(const CTinyXML& xml, const TINYXML_NODE* parent, const char* name, int kind) {
    std::vector<const TINYXML_NODE*> found;
    if (!parent) return found;
    for (const TINYXML_NODE* node = xml.GetFirstChild(parent); node; node = xml.GetNextSibling(node)) {
        if (IsNamed(node, name) && (kind < 0 ? node->nKind != TINYXML_PI : node->nKind == kind)) {
            found.push_back(node);
        }
    }
    return found;
}

void CopyName(char (&dest)[21], const char* text) {
    std::memset(dest, 0, sizeof(dest));
    if (text) std::strncpy(dest, text, sizeof(dest) - 1);
}

// A version text "a.b" read in single precision: major a, minor the first
// two decimals, as the peers that write these files compute them.
WORD VersionWord(const char* text) {
    if (!text) return 0;
    float value = std::strtof(text, nullptr);
    auto major = static_cast<int>(value);
    float fraction = value - static_cast<float>(major);
    auto minor = static_cast<int>(fraction * 100.0f);
    return static_cast<WORD>((major << 8) | (minor & 0xFF));
}

// A comma-separated list of numbers, blanks before each skipped.
std::vector<int> NumberList(const char* text) {
    std::vector<int> numbers;
    if (!text) return numbers;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        numbers.push_back(std::atoi(p));
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
    return numbers;
}

}  // namespace

WORD IXDictXmlStructID(int nIndex) { return static_cast<WORD>(4 + nIndex); }

// ---- Dictionary XML -------------------------------------------------------------

BOOL CIXDict::ImportFromXML(const char* lpszPath) {
    CIXDict staged;
    if (!CopySettingsTo(staged, false)) return ReportError("CIXDict::ImportFromXML:登记字段结构发生异常");
    staged.ClearMappers();
    if (!staged.ImportFromXMLInPlace(lpszPath)) return FALSE;
    Swap(staged);
    return TRUE;
}

BOOL CIXDict::ImportFromXMLInPlace(const char* lpszPath) {
    m_wVersion = m_wBuild = 0;
    m_dwExtra = 0;
    CTinyXML xml;
    if (!lpszPath || !xml.LoadFromFile(lpszPath)) return ReportError("CIXDict::ImportFromXML:装载TinyXML文件失败");
    m_wVersion = VersionWord(xml.GetPathText("root/version"));
    const char* build = xml.GetPathText("root/buildno");
    m_wBuild = static_cast<WORD>(build ? std::atoi(build) : 0);

    auto types = Children(xml, xml.FindPath("root/types"), "type", TINYXML_EMPTY);
    if (types.size() > kMaxTypes) return ReportError("CIXDict::ImportFromXML:定义的类型太多");
    auto aligns = Children(xml, xml.FindPath("root/aligns"), "align", TINYXML_EMPTY);
    if (aligns.size() > kMaxTypes) return ReportError("CIXDict::ImportFromXML:定义的对齐方式太多");
    auto fields = Children(xml, xml.FindPath("root/fields"), "field", TINYXML_EMPTY);
    if (fields.size() > kMaxFields) return ReportError("CIXDict::ImportFromXML:字段数超过8192个");

    auto numberOf = [&xml](const std::vector<const TINYXML_NODE*>& table, const char* name) -> BYTE {
        if (!name) return 0;
        for (const TINYXML_NODE* entry : table) {
            const char* entryName = xml.GetAttribute(entry, "name");
            if (entryName && std::strcmp(entryName, name) == 0) {
                return static_cast<BYTE>(IntAttribute(xml, entry, "id", 0));
            }
        }
        return 0;
    };
    std::vector<IXFIELDINFO> infos(fields.size());
    std::vector<const char*> names(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TINYXML_NODE* field = fields[i];
        IXFIELDINFO& info = infos[i];
        std::memset(&info, 0, sizeof(info));
        info.wFieldID = static_cast<WORD>(IntAttribute(xml, field, "id", 0));
        info.byType = numberOf(types, xml.GetAttribute(field, "type"));
        info.byAlign = numberOf(aligns, xml.GetAttribute(field, "align"));
        info.wWidth = static_cast<WORD>(IntAttribute(xml, field, "width", 0));
        CopyName(info.szName, xml.GetAttribute(field, "desc"));
        info.byHidden = static_cast<BYTE>(IntAttribute(xml, field, "hidden", 0));
        info.byCache = static_cast<BYTE>(IntAttribute(xml, field, "cache", 0));
        info.wOwner = static_cast<WORD>(IntAttribute(xml, field, "structid", 0) & 0xFF);
        names[i] = xml.GetAttribute(field, "name");
    }
    if (!infos.empty() && !RegisterFieldInfos(infos.data(), static_cast<int>(infos.size()), FALSE)) {
        return ReportError("CIXDict::ImportFromXML:登记字段结构发生异常");
    }

    auto sessions = Children(xml, xml.FindPath("root/sessions"), "session", TINYXML_ELEMENT);
    std::vector<const TINYXML_NODE*> parts;
    for (const TINYXML_NODE* session : sessions) {
        if (const TINYXML_NODE* request = xml.FindChild(session, "request")) parts.push_back(request);
        if (const TINYXML_NODE* response = xml.FindChild(session, "response")) parts.push_back(response);
    }
    if (parts.size() > kMaxStructs) return ReportError("CIXDict::ImportFromXML:结构数超过8192个");
    for (std::size_t n = 0; n < parts.size(); ++n) {
        std::vector<IXFIELDREF> refs;
        for (const TINYXML_NODE* child = xml.GetFirstChild(parts[n]); child; child = xml.GetNextSibling(child)) {
            if (child->nKind != TINYXML_EMPTY && child->nKind != TINYXML_ELEMENT) continue;
            WORD id = 0;
            for (std::size_t f = 0; f < names.size(); ++f) {
                if (names[f] && strcasecmp(names[f], child->lpszName) == 0) {
                    id = infos[f].wFieldID;
                    break;
                }
            }
            if (id == 0) return ReportError("CIXDict::ImportFromXML:至少有一个功能引用了不存在的字段ID");
            refs.push_back(IXFIELDREF{0, id, 0});
        }
        if (!RegisterStructAndFields(IXDictXmlStructID(static_cast<int>(n)), refs.empty() ? nullptr : refs.data(),
                                     static_cast<int>(refs.size()), FALSE)) {
            return ReportError("CIXDict::ImportFromXML:注册请求的字段集异常");
        }
    }
    return TRUE;
}

// ---- Mapper XML -------------------------------------------------------------------

BOOL CIXDict::LoadMapperFromFile(const char* lpszPath, BOOL bAllowMap) {
    if (!lpszPath) {
        ClearMappers();
        return TRUE;
    }
    CIXDict staged;
    if (!CopySettingsTo(staged, true)) return ReportError("CIXDict::LoadMapperFromFile:分配内存失败");
    if (!staged.LoadMapperInPlace(lpszPath)) return FALSE;
    m_aNamesMapper.Swap(staged.m_aNamesMapper);
    m_aMappedStructs.Swap(staged.m_aMappedStructs);
    m_aStructRelocs.Swap(staged.m_aStructRelocs);
    m_aExtStructs.Swap(staged.m_aExtStructs);
    m_aSeqTable.Swap(staged.m_aSeqTable);
    m_aExtFields.Swap(staged.m_aExtFields);
    m_bAllowMap = bAllowMap;
    return TRUE;
}

BOOL CIXDict::LoadMapperInPlace(const char* lpszPath) {
    ClearMappers();
    CTinyXML xml;
    if (!xml.LoadFromFile(lpszPath)) return ReportError("CIXDict::LoadMapperFromFile:装载TinyXML文件失败");

    struct TRenaming {
        WORD wStructID;
        WORD wNewID;
        WORD wSourceID;
    };
    std::vector<TRenaming> renamings;
    const TINYXML_NODE* compatible = xml.FindPath("IXMapper/Compatible");
    if (compatible) {
        for (const TINYXML_NODE* entry :
             Children(xml, xml.FindChild(compatible, "NamesMapper"), "Mapper", TINYXML_EMPTY)) {
            auto structID = static_cast<WORD>(IntAttribute(xml, entry, "StructID", 0));
            auto id = static_cast<WORD>(IntAttribute(xml, entry, "ID", 0));
            auto sourceID = static_cast<WORD>(IntAttribute(xml, entry, "DeriveFromID", id));
            const IXFIELDINFO* source = GetFieldInfo(structID, sourceID);
            if (!source) source = GetFieldInfo(0, sourceID);
            if (!source) continue;
            if (id != sourceID) {
                if (renamings.size() >= kMaxRenamings) {
                    return ReportError("CIXDict::LoadMapperFromFile:基类定义字典数过多");
                }
                renamings.push_back({structID, id, sourceID});
            }
            IXFIELDINFO info = *source;
            info.wFieldID = id;
            info.wOwner = structID;
            if (xml.GetAttribute(entry, "Hidden"))
                info.byHidden = static_cast<BYTE>(IntAttribute(xml, entry, "Hidden", 0));
            if (const char* name = xml.GetAttribute(entry, "Name")) CopyName(info.szName, name);
            if (!AddMappedFieldInfo(&info)) return ReportError("CIXDict::LoadMapperFromFile:分配内存失败");
        }

        for (const TINYXML_NODE* entry :
             Children(xml, xml.FindChild(compatible, "OrdersMapper"), "Mapper", TINYXML_EMPTY)) {
            auto structID = static_cast<WORD>(IntAttribute(xml, entry, "ID", 0));
            const IXSTRUCTINFO* info = GetStructInfo(structID, nullptr);
            if (!info) continue;
            if (info->wFieldNum >= IX_MAX_FIELDS) return ReportError("CIXDict::LoadMapperFromFile:字段数过多");
            bool taken[IX_MAX_FIELDS] = {};
            std::vector<WORD> newIDs;
            std::vector<WORD> positions;
            for (int number : NumberList(xml.GetAttribute(entry, "Seq"))) {
                auto newID = static_cast<WORD>(number);
                WORD sourceID = newID;
                const TRenaming* renaming = nullptr;
                for (const TRenaming& r : renamings) {
                    if (r.wStructID == structID && r.wNewID == newID) {
                        renaming = &r;
                        break;
                    }
                }
                if (!renaming) {
                    for (const TRenaming& r : renamings) {
                        if (r.wStructID == 0 && r.wNewID == newID) {
                            renaming = &r;
                            break;
                        }
                    }
                }
                if (renaming) {
                    sourceID = renaming->wSourceID;
                    if (!GetFieldInfo(structID, sourceID) && !GetFieldInfo(0, sourceID)) continue;
                }
                if (sourceID == 0) continue;
                for (WORD k = 0; k < info->wFieldNum; ++k) {
                    if (!taken[k] && info->m_pFieldRefs[k].wFieldID == sourceID) {
                        taken[k] = true;
                        newIDs.push_back(newID);
                        positions.push_back(k);
                        break;
                    }
                }
            }
            const bool hideOther = IntAttribute(xml, entry, "HideOther", 0) != 0;
            for (WORD k = 0; k < info->wFieldNum; ++k) {
                if (taken[k]) continue;
                const IXFIELDREF& ref = info->m_pFieldRefs[k];
                if (hideOther) {
                    const IXFIELDINFO* field =
                        ref.wOwner == structID ? GetFieldInfo(ref.wOwner, ref.wFieldID) : nullptr;
                    if (!field || !field->byHidden) continue;
                }
                newIDs.push_back(ref.wFieldID);
                positions.push_back(k);
            }
            if (!AddMappedStructInfo(structID, newIDs.data(), positions.data(), static_cast<int>(newIDs.size()))) {
                return ReportError("CIXDict::LoadMapperFromFile:分配内存失败");
            }
        }
    }

    if (const TINYXML_NODE* extensible = xml.FindPath("IXMapper/Extensible")) {
        for (const TINYXML_NODE* entry : Children(xml, extensible, "Struct", -1)) {
            IXEXTSTRUCT record{};
            record.wStructID = static_cast<WORD>(IntAttribute(xml, entry, "ID", 0));
            if (record.wStructID == 0) return ReportError("CIXDict::LoadMapperFromFile:字段ID为0");
            std::vector<WORD> sequence;
            for (int number : NumberList(xml.GetAttribute(entry, "Seq"))) {
                if (static_cast<WORD>(number) == 0) continue;
                if (sequence.size() >= IX_MAX_FIELDS) return ReportError("CIXDict::LoadMapperFromFile:字段数目过多");
                sequence.push_back(static_cast<WORD>(number));
            }
            if (sequence.empty()) return ReportError("CIXDict::LoadMapperFromFile:字段数为0");
            std::vector<IXFIELDINFO> overrides;
            for (const TINYXML_NODE* field : Children(xml, entry, "Field", TINYXML_EMPTY)) {
                IXFIELDINFO info{};
                info.wFieldID = static_cast<WORD>(IntAttribute(xml, field, "ID", 0));
                if (info.wFieldID == 0) return ReportError("CIXDict::LoadMapperFromFile:字段ID为0");
                if (overrides.size() >= IX_MAX_FIELDS) return ReportError("CIXDict::LoadMapperFromFile:字段数目过多");
                CopyName(info.szName, xml.GetAttribute(field, "Desc"));
                info.byType = static_cast<BYTE>(IntAttribute(xml, field, "Type", 10));
                info.byAlign = static_cast<BYTE>(IntAttribute(xml, field, "Align", 2));
                info.wWidth = static_cast<WORD>(IntAttribute(xml, field, "Width", 32));
                info.byHidden = static_cast<BYTE>(IntAttribute(xml, field, "Hidden", 0));
                info.byCache = static_cast<BYTE>(IntAttribute(xml, field, "Cache", 0));
                overrides.push_back(info);
            }
            record.dwSeqStart = m_aSeqTable.GetCount();
            record.dwSeqCount = static_cast<DWORD>(sequence.size());
            record.dwFieldStart = m_aExtFields.GetCount();
            record.dwFieldCount = static_cast<DWORD>(overrides.size());
            record.byHideOther = IntAttribute(xml, entry, "HideOther", 0) != 0;
            bool ok = m_aExtStructs.Append(record);
            for (WORD id : sequence) ok = ok && m_aSeqTable.Append(id);
            for (const IXFIELDINFO& info : overrides) ok = ok && m_aExtFields.Append(info);
            if (!ok) return ReportError("CIXDict::LoadMapperFromFile:分配内存失败");
        }
    }
    return TRUE;
}

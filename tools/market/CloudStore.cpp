/*
 * Keeps each user's files and items in maps under one lock and mirrors them to a JSON state file.
 * The constructor fills the maps through Load; each change to them ends in Save with the lock
 * still held, so the file follows the order of the changes. FileNode and ItemNode write what
 * FileOf and ItemOf read back, so a new field needs the same key in both halves. Callers get
 * copies, and nothing they hold points into the maps.
 */
#include "market/CloudStore.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "litejson/json.h"
#include "vezeveza/wholefile.h"

namespace market {

namespace {

// One owned reference of a JSON node.
class Node {
public:
    // Takes over the reference it is given without adding one. Whoever goes on using the node
    // through another owner must add a reference first, as Load does for the root.
    explicit Node(JsonVariant* hNode = nullptr) : m_hNode(hNode) {}
    ~Node() { JsonVariantRelease(m_hNode); }
    // Two owners would release the same reference twice. Member can still return a Node by value,
    // because the returned temporary is built in place.
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    JsonVariant* Get() const { return m_hNode; }
    Node Member(const char* pszName) const {
        return Node(m_hNode ? JsonVariantGetByName(m_hNode, pszName, FALSE) : nullptr);
    }
    // A member that is absent reads as an empty text, and through Number as 0. FileOf and ItemOf
    // assign that result too, so it replaces the default of the struct.
    std::string Text(const char* pszName) const {
        Node member = Member(pszName);
        return member.Get() ? JsonVariantGetText(member.Get(), TRUE) : "";
    }
    long long Number(const char* pszName) const { return std::atoll(Text(pszName).c_str()); }
    // Uses up the caller's reference to hValue: the object is given the value, then the reference
    // is released. Pass a newly created node, a clone, or one with an added reference, and do not
    // touch it afterwards.
    void Set(const char* pszName, JsonVariant* hValue) const {
        JsonVariantSetByName(m_hNode, pszName, hValue);
        JsonVariantRelease(hValue);
    }
    void Set(const char* pszName, const std::string& text) const {
        Set(pszName, JsonVariantCreateStringN(text.data(), static_cast<int>(text.size())));
    }
    void Set(const char* pszName, long long nValue) const { Set(pszName, JsonVariantCreateInt64(nValue)); }

private:
    JsonVariant* m_hNode;
};

JsonVariant* NewObject() { return JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT); }

// Walks the members of an object: f(name, node).
template <class F>
void EachMember(const Node& object, F f) {
    POSITION pos = JsonVariantGetFirstPos(object.Get());
    while (pos) {
        // JsonVariantGetNext moves pos on before f runs, and child gives its reference back at the
        // end of each round.
        Node child(JsonVariantGetNext(object.Get(), &pos));
        f(std::string(JsonVariantGetName(child.Get())), child);
    }
}

JsonVariant* FileNode(const CloudFile& file) {
    Node node(NewObject());
    node.Set("Data", file.m_strData);
    node.Set("IFZip", file.m_nIFZip);
    node.Set("DeviceName", file.m_strDeviceName);
    node.Set("Remark", file.m_strRemark);
    node.Set("Version", file.m_nVersion);
    node.Set("ChangeMs", file.m_nChangeMs);
    // The destructor of node releases one reference on return. The one added here outlives it and
    // goes to the caller, which hands it on to Node::Set.
    JsonVariantAddRef(node.Get());
    return node.Get();
}

CloudFile FileOf(const Node& node) {
    CloudFile file;
    file.m_strData = node.Text("Data");
    file.m_nIFZip = static_cast<int>(node.Number("IFZip"));
    file.m_strDeviceName = node.Text("DeviceName");
    file.m_strRemark = node.Text("Remark");
    file.m_nVersion = static_cast<int>(node.Number("Version"));
    file.m_nChangeMs = node.Number("ChangeMs");
    return file;
}

// The DataID is not among the members, since Save uses it as the item's name under "Items". ItemOf
// gets it back from that name.
JsonVariant* ItemNode(const CloudItem& item) {
    Node node(NewObject());
    node.Set("DataType", item.m_nDataType);
    node.Set("Title", item.m_strTitle);
    node.Set("Explain", item.m_strExplain);
    node.Set("DetailType", item.m_strDetailType);
    node.Set("Application", item.m_strApplication);
    node.Set("PrivateFlag", item.m_nPrivateFlag);
    node.Set("StorageType", item.m_nStorageType);
    node.Set("Content", item.m_strContent);
    node.Set("Version", item.m_nVersion);
    node.Set("ChangeMs", item.m_nChangeMs);
    JsonVariantAddRef(node.Get());
    return node.Get();
}

CloudItem ItemOf(const std::string& strDataID, const Node& node) {
    CloudItem item;
    item.m_strDataID = strDataID;
    item.m_nDataType = static_cast<int>(node.Number("DataType"));
    item.m_strTitle = node.Text("Title");
    item.m_strExplain = node.Text("Explain");
    item.m_strDetailType = node.Text("DetailType");
    item.m_strApplication = node.Text("Application");
    item.m_nPrivateFlag = static_cast<int>(node.Number("PrivateFlag"));
    item.m_nStorageType = static_cast<int>(node.Number("StorageType"));
    item.m_strContent = node.Text("Content");
    item.m_nVersion = static_cast<int>(node.Number("Version"));
    item.m_nChangeMs = node.Number("ChangeMs");
    return item;
}

}  // namespace

// Load takes no lock; during construction no other thread can hold the store.
CCloudStore::CCloudStore(std::string strStatePath) : m_strStatePath(std::move(strStatePath)) { Load(); }

std::map<std::string, CloudFile> CCloudStore::Files(const std::string& strUser, bool bPersonal) const {
    std::lock_guard<std::mutex> lock(m_lock);
    // Looks up with find, as operator[] would create an empty user on a mere read, and could not
    // be used in a const method.
    auto user = m_users.find(strUser);
    if (user == m_users.end()) return {};
    return bPersonal ? user->second.m_personal : user->second.m_groups;
}

bool CCloudStore::GetFile(const std::string& strUser, bool bPersonal, const std::string& strGroup,
                          CloudFile* pFile) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto user = m_users.find(strUser);
    if (user == m_users.end()) return false;
    const auto& files = bPersonal ? user->second.m_personal : user->second.m_groups;
    auto found = files.find(strGroup);
    if (found == files.end()) return false;
    // With a null pFile the call only tells whether the file exists.
    if (pFile) *pFile = found->second;
    return true;
}

int CCloudStore::PutFile(const std::string& strUser, bool bPersonal, const std::string& strGroup, CloudFile file) {
    std::lock_guard<std::mutex> lock(m_lock);
    User& user = m_users[strUser];
    auto& files = bPersonal ? user.m_personal : user.m_groups;
    auto found = files.find(strGroup);
    const int nStored = found == files.end() ? 0 : found->second.m_nVersion;
    // The version rises with every store, whatever the caller gives. With 7 stored, an incoming 0
    // or 5 becomes 8 and an incoming 12 stays 12; a new group starts at 1 or at its own higher
    // version.
    file.m_nVersion = std::max(file.m_nVersion, nStored + 1);
    const int nVersion = file.m_nVersion;
    files[strGroup] = std::move(file);
    Save();
    return nVersion;
}

std::vector<CloudItem> CCloudStore::Items(const std::string& strUser) const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<CloudItem> items;
    auto user = m_users.find(strUser);
    if (user == m_users.end()) return items;
    // The map is ordered by the ID as text, so "10000" comes before "1001".
    for (const auto& entry : user->second.m_items) items.push_back(entry.second);
    return items;
}

bool CCloudStore::GetItem(const std::string& strUser, const std::string& strDataID, CloudItem* pItem) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto user = m_users.find(strUser);
    if (user == m_users.end()) return false;
    auto found = user->second.m_items.find(strDataID);
    if (found == user->second.m_items.end()) return false;
    if (pItem) *pItem = found->second;
    return true;
}

CloudItem CCloudStore::PutItem(const std::string& strUser, CloudItem item) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto& items = m_users[strUser].m_items;
    auto found = items.find(item.m_strDataID);
    if (found == items.end()) {
        // An empty or unknown DataID leads here. The scan takes the first item with the same data
        // type and title, so an upload without an ID replaces its earlier copy instead of adding a
        // second one.
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->second.m_nDataType == item.m_nDataType && it->second.m_strTitle == item.m_strTitle) {
                found = it;
                break;
            }
        }
    }
    if (found != items.end()) {
        // The stored ID wins over the one passed in, which may differ when the match was by title.
        item.m_strDataID = found->first;
        item.m_nVersion = std::max(item.m_nVersion, found->second.m_nVersion + 1);
    } else {
        // An ID that matched nothing is dropped, not kept: new items get their number from the
        // counter alone, which Save also writes so that numbers are not given out again after a
        // restart.
        item.m_strDataID = std::to_string(m_nNextDataID++);
        item.m_nVersion = std::max(item.m_nVersion, 1);
    }
    items[item.m_strDataID] = item;
    Save();
    return item;
}

bool CCloudStore::DeleteItem(const std::string& strUser, const std::string& strDataID) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto user = m_users.find(strUser);
    // The file is written only when erase removed something.
    if (user == m_users.end() || user->second.m_items.erase(strDataID) == 0) return false;
    Save();
    return true;
}

std::string CCloudStore::StateError() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strStateError;
}

// Expects m_lock to be held by the caller; the mutex is not recursive, so locking here would hang.
// The whole state is rebuilt and written on each call, so its cost grows with the data of all
// users.
void CCloudStore::Save() {
    if (m_strStatePath.empty()) return;
    Node root(NewObject());
    root.Set("NextDataID", static_cast<long long>(m_nNextDataID));
    Node users(NewObject());
    for (const auto& [name, user] : m_users) {
        Node entry(NewObject());
        Node groups(NewObject()), personal(NewObject()), items(NewObject());
        for (const auto& [group, file] : user.m_groups) groups.Set(group.c_str(), FileNode(file));
        for (const auto& [group, file] : user.m_personal) personal.Set(group.c_str(), FileNode(file));
        for (const auto& [dataID, item] : user.m_items) items.Set(dataID.c_str(), ItemNode(item));
        // Set releases the reference it gets, while groups, personal and items release their own
        // at the end of the round. The clone gives Set a separate one to use up.
        entry.Set("Groups", JsonVariantClone(groups.Get()));
        entry.Set("Personalized", JsonVariantClone(personal.Get()));
        entry.Set("Items", JsonVariantClone(items.Get()));
        users.Set(name.c_str(), JsonVariantClone(entry.Get()));
    }
    root.Set("Users", JsonVariantClone(users.Get()));
    TClibStr text;
    if (!JsonVariantToString(root.Get(), TRUE, text) ||
        !clibWriteFileReplacing(m_strStatePath.c_str(), text.Str(), static_cast<std::size_t>(text.GetLength()))) {
        // A failed write does not undo the change in memory, and the caller's result does not show
        // it; it is reported through StateError alone.
        m_strStateError = "cannot write " + m_strStatePath;
    }
}

void CCloudStore::Load() {
    if (m_strStatePath.empty()) return;
    CJson json;
    if (!json.LoadFromFile(m_strStatePath.c_str(), 936, 936)) return;
    // json keeps its own hold on the root, and the Node below will release one reference, so one
    // is added for it.
    JsonVariantAddRef(json.m_hRoot);
    Node root(json.m_hRoot);
    if (JsonVariantGetType(root.Get()) != JT_OBJECT) {
        m_strStateError = m_strStatePath + " is not a state file";
        return;
    }
    // A counter that is absent or too low is raised to 1001, the first ID; a stored 1500 stays
    // 1500.
    m_nNextDataID = std::max<long>(1001, static_cast<long>(root.Number("NextDataID")));
    EachMember(root.Member("Users"), [this](const std::string& name, const Node& entry) {
        // Creates the user even when its three lists are empty.
        User& user = m_users[name];
        EachMember(entry.Member("Groups"),
                   [&](const std::string& group, const Node& file) { user.m_groups[group] = FileOf(file); });
        EachMember(entry.Member("Personalized"),
                   [&](const std::string& group, const Node& file) { user.m_personal[group] = FileOf(file); });
        EachMember(entry.Member("Items"),
                   [&](const std::string& dataID, const Node& item) { user.m_items[dataID] = ItemOf(dataID, item); });
    });
}

}  // namespace market

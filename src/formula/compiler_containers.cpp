/*
 * Implements a pointer array, a short string and a chained hash table. Array and string take their
 * storage from the clib heap functions; the hash table takes buckets and nodes from new and keeps
 * a SmallString key in each node. Changes of a string's length go through setLength, which chooses
 * between the inline buffer and a heap block. Nodes leave a chain through unlink, which keeps the
 * bucket head and the prev links in step.
 */
#include "formula/compiler_containers.h"

#include "vezeveza/check.h"
#include "vezeveza/memory.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// PtrArray

PtrArray::PtrArray(int capacity) {
    if (capacity > 0) {
        items_ = static_cast<void**>(clibMalloc(sizeof(void*) * capacity));
        // A failed allocation leaves the capacity at 0, so the first append tries again through
        // grow().
        if (items_) capacity_ = capacity;
    }
}

// Releases the slots only; elements the array owns must be freed first with clearOwned or popInt.
PtrArray::~PtrArray() { clear(); }

void PtrArray::copy(const PtrArray& other) {
    if (&other == this) return;
    // The slots are reused and the old pointers dropped without being freed. If storage runs out,
    // the copy ends with the elements appended so far.
    count_ = 0;
    for (int i = 0; i < other.count_; ++i) {
        if (!append(other.items_[i])) return;
    }
}

bool PtrArray::grow() {
    int capacity = capacity_ == 0 ? 11 : capacity_ * 2;
    void* grown = clibRealloc(items_, sizeof(void*) * capacity);
    if (!grown) return false;
    // items_ is replaced only after success, so a failed growth does not lose the old pointer.
    items_ = static_cast<void**>(grown);
    capacity_ = capacity;
    return true;
}

// With capacity 11, the eleventh append arrives at count 10 and already grows the array to 22.
bool PtrArray::append(void* p) {
    // The slot array is kept one larger than the count, so it grows when the
    // new count reaches the capacity.
    if (count_ + 1 >= capacity_ && !grow()) return false;
    items_[count_++] = p;
    return true;
}

bool PtrArray::insertAt(int index, void* p) {
    if (index == count_) return append(p);
    if (index < 0 || index > count_) return false;
    if (count_ + 1 >= capacity_ && !grow()) return false;
    // The ranges overlap, hence memmove; inserting at 1 among 4 elements shifts 3 of them.
    std::memmove(items_ + index + 1, items_ + index, sizeof(void*) * (count_ - index));
    items_[index] = p;
    ++count_;
    return true;
}

void* PtrArray::get(int index) const { return index >= 0 && index < count_ ? items_[index] : nullptr; }

bool PtrArray::set(int index, void* p) {
    if (index < 0 || index >= count_) return false;
    items_[index] = p;
    return true;
}

int PtrArray::indexOf(const void* p) const {
    for (int i = 0; i < count_; ++i) {
        if (items_[i] == p) return i;
    }
    return -1;
}

bool PtrArray::removeAt(int index) {
    if (index < 0 || index >= count_) return false;
    std::memmove(items_ + index, items_ + index + 1, sizeof(void*) * (count_ - index - 1));
    --count_;
    return true;
}

void PtrArray::removeRange(int first, int last) {
    if (count_ == 0 || first < 0 || first >= count_) return;
    if (last < 0 || last >= count_) last = count_ - 1;
    if (last < first) return;
    int removed = last - first + 1;
    // Removing 1 to 2 from 5 elements moves the last 2 from slot 3 to slot 1 and leaves a count of
    // 3.
    std::memmove(items_ + first, items_ + last + 1, sizeof(void*) * (count_ - last - 1));
    count_ -= removed;
}

bool PtrArray::pushInt(int32_t v) {
    auto* cell = static_cast<int32_t*>(clibMalloc(sizeof(int32_t)));
    if (!cell) return false;
    *cell = v;
    // The cell belongs to the array only once append has succeeded; otherwise it is freed here.
    if (append(cell)) return true;
    clibFree(cell);
    return false;
}

// Use this only where the last element is a clib heap block, as pushInt makes them.
void PtrArray::popInt() {
    if (count_ == 0) return;
    clibFree(items_[--count_]);
}

int32_t PtrArray::intAt(int index) const {
    // A null element reads as 0 too, because get() returns null for it as well.
    auto* cell = static_cast<const int32_t*>(get(index));
    return cell ? *cell : 0;
}

void PtrArray::clear() {
    clibFree(items_);
    items_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

void PtrArray::clearOwned() {
    // The elements go first, since clear() drops the slots that lead to them.
    for (int i = 0; i < count_; ++i) clibFree(items_[i]);
    clear();
}

bool PtrArray::resizeZeroed(int n) {
    // What the old slots point at is not freed. Since count then equals capacity, the next append
    // grows the array.
    clear();
    if (n <= 0) return true;
    items_ = static_cast<void**>(clibMalloc(sizeof(void*) * n));
    if (!items_) return false;
    std::memset(items_, 0, sizeof(void*) * n);
    count_ = capacity_ = n;
    return true;
}

// ---------------------------------------------------------------------------
// SmallString

SmallString::SmallString() : str_(inline_) { inline_[0] = 0; }

// Delegating to the default constructor points str_ at the inline buffer before assign compares
// against it or setLength tests it.
SmallString::SmallString(char c) : SmallString() { assign(c); }

SmallString::SmallString(const char* text, int length) : SmallString() { assign(text, length); }

SmallString::SmallString(const char* text) : SmallString() { assign(text, -1); }

// The text is copied, not the pointer: an inline string's str_ points into its own object.
SmallString::SmallString(const SmallString& other) : SmallString() { assign(other.str_, other.length_); }

SmallString::SmallString(const SmallString& a, const SmallString& b) : SmallString() {
    assign(a.str_, a.length_);
    append(b.str_);
}

SmallString& SmallString::operator=(const SmallString& other) {
    if (this != &other) assign(other.str_, other.length_);
    return *this;
}

SmallString::~SmallString() {
    if (!isInline()) clibFree(str_);
}

SmallString SmallString::left(int n) const {
    n = std::clamp(n, 0, length_);
    return SmallString(str_, n);
}

SmallString SmallString::mid(int first, int count) const {
    if (first < 0) first = 0;
    if (first >= length_) return SmallString();
    // For a text of 6 characters, mid(4, 5) would end at 9, so the count is cut to 2.
    if (count < 0 || first + count > length_) count = length_ - first;
    return SmallString(str_ + first, count);
}

SmallString SmallString::right(int n) const {
    if (n >= length_) return *this;
    if (n <= 0) return SmallString();
    return SmallString(str_ + length_ - n, n);
}

// Makes room for n characters. A heap block is reallocated only when the
// string is inline or the block is too small; up to 14 characters go back
// inline and the block is freed.
void SmallString::setLength(int n, bool keepText) {
    if (n <= kInlineMax) {
        if (!isInline()) {
            if (keepText) std::memcpy(inline_, str_, std::min(n, length_));
            clibFree(str_);
            str_ = inline_;
            heapSize_ = 0;
        }
    } else if (isInline() || heapSize_ < n + 1) {
        char* block = static_cast<char*>(clibMalloc(n + 1));
        if (!block) {
            CLIBVERIFY(block != nullptr);
            // length_ is still the old value here, which is how assign and append notice that no
            // room was made.
            return;
        }
        // Only append asks to keep the text, and it always asks for more than length_, so the old
        // text fits.
        if (keepText) std::memcpy(block, str_, length_);
        if (!isInline()) clibFree(str_);
        str_ = block;
        heapSize_ = n + 1;
    }
    length_ = n;
    str_[n] = 0;
}

void SmallString::assign(const char* text, int length) {
    if (!text) text = "";
    if (length < 0) length = static_cast<int>(std::strlen(text));
    // setLength may free the block that text points into, so a pointer into this string needs a
    // detour. The upper bound is inclusive because the terminator belongs to the string's storage
    // as well.
    if (text >= str_ && text <= str_ + length_) {
        // Assigning a part of itself: go through a copy.
        SmallString copy(text, length);
        // The copy has its own storage, so this second call takes the plain path.
        assign(copy.str_, copy.length_);
        return;
    }
    int old = length_;
    setLength(length, false);
    if (length_ != length) {
        length_ = std::min(old, length_);
        return;
    }
    std::memcpy(str_, text, length);
    str_[length] = 0;
}

void SmallString::assign(char c) { assign(&c, 1); }

SmallString& SmallString::append(const char* text) {
    if (!text || !*text) return *this;
    if (text >= str_ && text <= str_ + length_) {
        SmallString copy(text);
        return append(copy.str_);
    }
    int add = static_cast<int>(std::strlen(text));
    int old = length_;
    setLength(old + add, true);
    // The extra byte brings the terminator along.
    if (length_ == old + add) std::memcpy(str_ + old, text, add + 1);
    return *this;
}

SmallString& SmallString::append(char c) {
    char text[2] = {c, 0};
    if (c == 0) return *this;
    return append(text);
}

void SmallString::clear() { setLength(0, false); }

char SmallString::at(int i) const { return i >= 0 && i < length_ ? str_[i] : 0; }

void SmallString::setAt(int i, char c) {
    // A NUL is refused because it would end the text before length_.
    if (i >= 0 && i < length_ && c != 0) str_[i] = c;
}

int SmallString::compare(const char* text) const { return std::strcmp(str_, text ? text : ""); }

int SmallString::compareNoCase(const char* text) const { return strcasecmp(str_, text ? text : ""); }

int SmallString::findChar(char c, int from) const {
    if (from < 0 || from >= length_) return -1;
    const void* hit = std::memchr(str_ + from, c, length_ - from);
    return hit ? static_cast<int>(static_cast<const char*>(hit) - str_) : -1;
}

int SmallString::find(const char* text, int from) const {
    // from may equal length_: the search then starts at the terminator, where only an empty text
    // matches.
    if (!text || from < 0 || from > length_) return -1;
    const char* hit = std::strstr(str_ + from, text);
    return hit ? static_cast<int>(hit - str_) : -1;
}

int SmallString::replaceAll(const char* pattern, const char* text) {
    if (!pattern || !*pattern) return 0;
    if (!text) text = "";
    int patternLength = static_cast<int>(std::strlen(pattern));
    SmallString result;
    int count = 0;
    int from = 0;
    // Pieces are gathered in result and this string stays unchanged until the end, so pattern and
    // text may point into it. Replacing "a" by "aa" in "aba" gives "aabaa" and a count of 2,
    // because from jumps past each hit.
    for (int hit = find(pattern, 0); hit >= 0; hit = find(pattern, from)) {
        SmallString before = mid(from, hit - from);
        result.append(before.c_str());
        result.append(text);
        from = hit + patternLength;
        ++count;
    }
    if (count == 0) return 0;
    result.append(str_ + from);
    assign(result.str_, result.length_);
    return count;
}

// ---------------------------------------------------------------------------
// StringHashTable

StringHashTable::StringHashTable(int size) { reinit(std::max(size, 16)); }

StringHashTable::~StringHashTable() { destroy(); }

uint32_t StringHashTable::hash(const char* key) {
    uint32_t h = 0;
    for (int i = static_cast<int>(std::strlen(key)) - 1; i >= 0; --i) {
        // For "ab" h is 98 after the first step, then 98 * 33 + 97 = 3331, which is bucket 3 of
        // 16. A byte from 0x80 up counts as negative and wraps modulo 2^32.
        h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(key[i])));
    }
    return h;
}

void StringHashTable::destroy() {
    for (int b = 0; b < size_; ++b) {
        for (Node* node = buckets_[b]; node;) {
            Node* next = node->next;
            delete node;
            node = next;
        }
    }
    delete[] buckets_;
    buckets_ = nullptr;
    size_ = 0;
    count_ = 0;
}

// Size 0 leaves a table without buckets: insert then refuses and lookups find nothing.
void StringHashTable::reinit(int size) {
    destroy();
    if (size > 0) {
        buckets_ = new Node*[size]();
        size_ = size;
    }
}

int StringHashTable::bucketOf(const char* key) const {
    return size_ > 0 ? static_cast<int>(hash(key) % static_cast<uint32_t>(size_)) : -1;
}

const char* StringHashTable::headOf(int bucket) const {
    if (bucket < 0 || bucket >= size_ || !buckets_[bucket]) return nullptr;
    return buckets_[bucket]->key.c_str();
}

// Without buckets or a key, *bucket is left alone, so callers preset it. After a plain miss it
// names the chain where the key belongs, and insert links the new node there.
StringHashTable::Node* StringHashTable::findNode(const char* key, int* bucket) const {
    if (!buckets_ || !key) return nullptr;
    *bucket = bucketOf(key);
    for (Node* node = buckets_[*bucket]; node; node = node->next) {
        if (node->key == key) return node;
    }
    return nullptr;
}

void StringHashTable::unlink(Node* node, int bucket) {
    // A node without prev is its chain's head, so the bucket pointer has to move on instead.
    if (node->prev) node->prev->next = node->next;
    else buckets_[bucket] = node->next;
    if (node->next) node->next->prev = node->prev;
    // find depends on prev being null when it puts the node back as the head.
    node->prev = node->next = nullptr;
}

int64_t StringHashTable::find(const char* key, bool moveToFront) {
    if (count_ == 0) return 0;
    int bucket = 0;
    Node* node = findNode(key, &bucket);
    if (!node) return 0;
    // A node with a prev is not the head, so its chain is not empty after unlink and the old head
    // can be dereferenced below.
    if (moveToFront && node->prev) {
        unlink(node, bucket);
        node->next = buckets_[bucket];
        buckets_[bucket]->prev = node;
        buckets_[bucket] = node;
    }
    return node->value;
}

bool StringHashTable::insert(const char* key, int64_t value) {
    if (!buckets_ || !key) return false;
    int bucket = 0;
    if (findNode(key, &bucket)) {
        // Called for its reordering only; the stored value stays, and set is the way to replace
        // it.
        find(key, true);
        return false;
    }
    Node* node = new Node;
    node->key.assign(key);
    node->value = value;
    node->next = buckets_[bucket];
    if (node->next) node->next->prev = node;
    buckets_[bucket] = node;
    ++count_;
    return true;
}

// A present key keeps its place in the chain. A result of 0 can also mean that the old value was
// 0.
int64_t StringHashTable::set(const char* key, int64_t value) {
    int bucket = 0;
    if (Node* node = findNode(key, &bucket)) {
        int64_t old = node->value;
        node->value = value;
        return old;
    }
    insert(key, value);
    return 0;
}

bool StringHashTable::remove(const char* key) {
    int bucket = 0;
    Node* node = findNode(key, &bucket);
    if (!node) return false;
    unlink(node, bucket);
    delete node;
    --count_;
    return true;
}

// The numbering holds only while the table is untouched: an insert, a removal or a find that moves
// a key to the front can shift it.
const char* StringHashTable::keyAt(int index) const {
    if (index < 0) return nullptr;
    int seen = 0;
    for (int b = size_ - 1; b >= 0; --b) {
        for (Node* node = buckets_[b]; node; node = node->next) {
            if (seen++ == index) return node->key.c_str();
        }
    }
    return nullptr;
}

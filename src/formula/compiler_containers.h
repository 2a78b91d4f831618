// The formula compiler's own small containers: a growable array of raw
// pointers, a short string with an inline buffer, and a hash table from text
// to a 64-bit value whose chains move a found key to the front. The engine's
// string handle table (text -> 1-based string pool handle) is one of the
// latter.
//
// Thread-safety: none; each object belongs to one thread (the engine runs
// on the main thread only).
#pragma once

#include <cstdint>

// Growable array of pointers. It owns its elements only where an operation
// says so (clearOwned, pushInt/popInt); otherwise the pointers are borrowed.
class PtrArray {
public:
    explicit PtrArray(int capacity = 0);
    ~PtrArray();
    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;

    // Empties this array and appends every pointer of the other.
    void copy(const PtrArray& other);
    // Appends; the capacity doubles (11 from 0) when the new count reaches
    // it. False, with the array unchanged, when the storage cannot grow.
    bool append(void* p);
    // index == count appends; false outside 0..count.
    bool insertAt(int index, void* p);
    // Null outside 0..count-1.
    void* get(int index) const;
    bool set(int index, void* p);
    // -1 when absent.
    int indexOf(const void* p) const;
    bool removeAt(int index);
    // last -1 means to the end; a last beyond the end is cut to it; nothing
    // happens for an empty array, a first beyond the end or last < first.
    void removeRange(int first, int last);
    // Appends a new heap int32 holding v / frees the last one and drops it.
    bool pushInt(int32_t v);
    void popInt();
    // Value of a heap int32 element (0 outside the range).
    int32_t intAt(int index) const;
    // Frees the slot array; count and capacity become 0.
    void clear();
    // Frees every non-null element (heap blocks), then clear().
    void clearOwned();
    // New zeroed array of n slots; count = capacity = n.
    bool resizeZeroed(int n);

    int count() const { return count_; }
    int capacity() const { return capacity_; }

private:
    bool grow();

    void** items_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

// Text with an inline buffer for up to 14 characters; longer texts live in a
// heap block. Always NUL-terminated.
class SmallString {
public:
    static constexpr int kInlineMax = 14;

    SmallString();
    explicit SmallString(char c);
    SmallString(const char* text, int length);
    SmallString(const char* text);
    SmallString(const SmallString& other);
    // Concatenation.
    SmallString(const SmallString& a, const SmallString& b);
    SmallString& operator=(const SmallString& other);
    ~SmallString();

    SmallString left(int n) const;
    // count < 0 means to the end.
    SmallString mid(int first, int count = -1) const;
    SmallString right(int n) const;

    // A null text means ""; length < 0 means the text's own length.
    void assign(const char* text, int length = -1);
    void assign(char c);
    SmallString& append(const char* text);
    SmallString& append(char c);
    void clear();

    int length() const { return length_; }
    bool isEmpty() const { return length_ == 0; }
    const char* c_str() const { return str_; }
    bool isInline() const { return str_ == inline_; }
    char at(int i) const;
    void setAt(int i, char c);

    // Byte-value comparisons with a C string.
    int compare(const char* text) const;
    // Three-way comparison ignoring ASCII case.
    int compareNoCase(const char* text) const;
    bool operator==(const char* t) const { return compare(t) == 0; }
    bool operator!=(const char* t) const { return compare(t) != 0; }
    bool operator<(const char* t) const { return compare(t) < 0; }
    bool operator<=(const char* t) const { return compare(t) <= 0; }
    bool operator>(const char* t) const { return compare(t) > 0; }
    bool operator>=(const char* t) const { return compare(t) >= 0; }

    // -1 when absent, and for from < 0 or from >= length.
    int findChar(char c, int from = 0) const;
    // -1 when absent, and for from < 0 or from > length.
    int find(const char* text, int from = 0) const;
    // Replaces every occurrence, never rescanning the inserted text; returns
    // the number of replacements.
    int replaceAll(const char* pattern, const char* text);

private:
    void setLength(int n, bool keepText);

    char* str_;
    char inline_[16];
    int length_ = 0;
    int heapSize_ = 0;
};

// Hash table from text to int64 with doubly linked chains.
class StringHashTable {
public:
    explicit StringHashTable(int size = 16);
    ~StringHashTable();
    StringHashTable(const StringHashTable&) = delete;
    StringHashTable& operator=(const StringHashTable&) = delete;

    // h = h * 33 + byte (signed char), from the last byte to the first.
    static uint32_t hash(const char* key);

    // Frees all nodes and buckets; a positive size allocates new zeroed
    // buckets (a negative one counts as 0).
    void reinit(int size);
    // 0 when absent. With moveToFront a found node becomes its chain's head.
    int64_t find(const char* key, bool moveToFront);
    // False when there are no buckets or the key is present (that lookup
    // moves the key to the front).
    bool insert(const char* key, int64_t value);
    // Returns the previous value (0 when the key was inserted).
    int64_t set(const char* key, int64_t value);
    bool remove(const char* key);
    // Enumerates buckets from the last to the first, each chain from its
    // head; null when there is no index-th node.
    const char* keyAt(int index) const;
    int count() const { return count_; }
    int size() const { return size_; }
    // Bucket of a key (for tests and diagnostics).
    int bucketOf(const char* key) const;
    // Key at the head of a bucket's chain, or null.
    const char* headOf(int bucket) const;

private:
    struct Node {
        SmallString key;
        int64_t value = 0;
        Node* prev = nullptr;
        Node* next = nullptr;
    };
    Node* findNode(const char* key, int* bucket) const;
    void unlink(Node* node, int bucket);
    void destroy();

    Node** buckets_ = nullptr;
    int size_ = 0;
    int count_ = 0;
};

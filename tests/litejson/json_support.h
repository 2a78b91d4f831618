// Helpers of the JSON tests.
#pragma once

#include <string>

#include "litejson/json.h"
#include "litejson/json_pool.h"

namespace jsontest {

inline std::string Compact(JsonVariant* h) {
    TClibStr text;
    JsonVariantToString(h, TRUE, text);
    // Copying by length rather than to the first zero byte keeps a text with an embedded zero
    // whole.
    return std::string(text.Str(), static_cast<std::size_t>(text.GetLength()));
}

inline std::string Pretty(JsonVariant* h) {
    TClibStr text;
    JsonVariantToString(h, FALSE, text);
    return std::string(text.Str(), static_cast<std::size_t>(text.GetLength()));
}

// Owns one reference of a handle for a test's scope.
class Handle {
public:
    explicit Handle(JsonVariant* h = nullptr) : h_(h) {}
    // Takes the address of the member so that it is nulled along with the release.
    ~Handle() { JsonVariantReleaseAndClear(&h_); }
    // A copy would release the same single reference twice.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    JsonVariant* get() const { return h_; }
    // Lends the pointer without adding a reference, so the result must not outlive the Handle.
    operator JsonVariant*() const { return h_; }
    JsonVariant* operator->() const { return h_; }

private:
    JsonVariant* h_;
};

// A block still held in one of the four pools makes the comparison fail.
inline bool SameCounts(const JsonPoolCounts& a, const JsonPoolCounts& b) {
    return a.nVariants == b.nVariants && a.nObjectLists == b.nObjectLists &&
           a.nArrays == b.nArrays && a.nLinkedVariants == b.nLinkedVariants;
}

}  // namespace jsontest

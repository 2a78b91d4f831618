// ListDictionaryStream: the texts of one dictionary of a property list,
// the first of the array under a key of the top dictionary
// ({key: [{name: text, ...}, ...]}, the form of the scheme colours and the
// positions), read as the parser goes, without the property list's tree.
// The rest of the document is checked as parsePropertyList checks it. A
// document holding anything but dictionaries, arrays, keys and texts, or
// that dictionary's value of another kind, is not read: its reader then
// reads the document's tree, which tells every other case.
//
// Thread-safety: the function shares nothing; any thread.
#pragma once

#include <string_view>

#include <QByteArray>

namespace kiv::platform {

class ListDictionarySink {
public:
    virtual ~ListDictionarySink() = default;
    // An entry of the dictionary in document order, in UTF-8 as written
    // (references resolved); false gives the document up.
    virtual bool take(std::string_view key, std::string_view text) = 0;
};

// True when the dictionary was read and the document is a property list
// as it should be; false when the sink must drop what it took.
bool readListDictionary(const QByteArray& document, std::string_view listKey, ListDictionarySink& sink);

}  // namespace kiv::platform

#include "litexml/xmlcodetable.h"

namespace {
constinit const CXMLCodeTable g_xmlCodeTable;
}

const CXMLCodeTable& CXMLCodeTable::Get() { return g_xmlCodeTable; }

// Fuzz target of the local configuration classes over files they did not
// write: the input is a JSON or XML configuration file (CCfgJson, CCfgXML),
// read at construction; a value is written into a section path picked from
// the input and read back, the rows of that section are counted, and the
// configuration's text is set into a fresh object. The first byte picks
// the class and whether it writes back to the file.
//
// Besides "no crash, no sanitizer report" it checks that a value read is
// terminated within its buffer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "SessionManager/appcore/CfgJson.h"
#include "SessionManager/appcore/CfgXML.h"
#include "input_file.h"

namespace {

std::unique_ptr<CLocalCfgBase> Open(bool xml, const char* path, bool noWriteBack) {
    if (xml) return std::make_unique<CCfgXML>(kiv::mobile::CfgType_XML, path, false, noWriteBack);
    return std::make_unique<CCfgJson>(kiv::mobile::CfgType_Json, path, false, noWriteBack);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static CFuzzInputFile file("local_config_fuzz");
    const bool xml = data[0] & 1;
    const bool noWriteBack = data[0] & 2;
    // The section path: the second byte's count of input bytes, cut at the
    // first line break, so that paths of the file itself are reached.
    const std::size_t pathLength = std::min<std::size_t>(data[1] % 32, size - 2);
    std::string section(reinterpret_cast<const char*>(data) + 2, pathLength);
    section = section.substr(0, section.find_first_of(std::string("\r\n\0", 3)));
    const char* path = file.Write(data + 2 + pathLength, size - 2 - pathLength);
    char value[256];
    {
        std::unique_ptr<CLocalCfgBase> cfg = Open(xml, path, noWriteBack);
        cfg->GetString(section.c_str(), "Name", value, sizeof(value), -1, false);
        cfg->GetItemCount(section.c_str(), nullptr, false);
        cfg->GetInt(section.c_str(), "0", 0, false);
        // A write may be refused (a file that did not load, a section path
        // through a value that is no object), so what reads back is not
        // compared with it.
        cfg->SetString(section.c_str(), "FuzzKey", "fuzz value", -1, false);
        cfg->GetString(section.c_str(), "FuzzKey", value, sizeof(value), -1, false);
        if (std::strlen(value) >= sizeof(value)) std::abort();
        // The text of what was read and written, set into a fresh object.
        Open(xml, path, true)->SetCfgText(cfg->GetCfgText());
    }
    return 0;
}

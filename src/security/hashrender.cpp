#include "security/hashrender.h"

#include "security/tmd2.h"
#include "security/tmd5.h"
#include "security/tsha.h"
#include "security/tsha1.h"
#include "security/tsha2.h"
#include "security/tsha4.h"
#include "security/tsm3.h"

namespace {

// Display names in GBK ("…Hash算法", "其它加密算法").
const char* const kNames[9] = {
    "MD2 Hash\xCB\xE3\xB7\xA8",     "MD5 Hash\xCB\xE3\xB7\xA8",
    "SHA Hash\xCB\xE3\xB7\xA8",     "SHA1(160) Hash\xCB\xE3\xB7\xA8",
    "SHA-224 Hash\xCB\xE3\xB7\xA8", "SHA-256 Hash\xCB\xE3\xB7\xA8",
    "SHA-384 Hash\xCB\xE3\xB7\xA8", "SHA-512 Hash\xCB\xE3\xB7\xA8",
    "SM3 Hash\xCB\xE3\xB7\xA8",
};
const char kOtherName[] = "\xC6\xE4\xCB\xFC\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8";

std::unique_ptr<THashModule> CreateModule(int type) {
    switch (type) {
        case 0: return std::make_unique<TMD2>();
        case 1: return std::make_unique<TMD5>();
        case 2: return std::make_unique<TSHA>();
        case 3: return std::make_unique<TSHA1>();
        case 4: return std::make_unique<TSHA2>(true);
        case 5: return std::make_unique<TSHA2>(false);
        case 6: return std::make_unique<TSHA4>(true);
        case 7: return std::make_unique<TSHA4>(false);
        case 8: return std::make_unique<TSM3>();
        default: return nullptr;
    }
}

bool ValidType(int type) { return type >= 0 && type <= 8; }

}  // namespace

THashRender::THashRender() = default;

THashRender::~THashRender() = default;

bool THashRender::SetHashType(int type) {
    m_module.reset();
    m_type = type;
    m_module = CreateModule(type);
    return m_module != nullptr;
}

bool THashRender::Update(const void* data, std::uint32_t length) {
    if (!ValidType(m_type) || !m_module) return false;
    return m_module->Update(data, length);
}

bool THashRender::Final(unsigned char* digest) {
    if (!ValidType(m_type) || !m_module) return false;
    return m_module->Final(digest);
}

std::uint32_t THashRender::DigestSize() const {
    if (!ValidType(m_type) || !m_module) return 0;
    return m_module->DigestSize();
}

const char* THashRender::GetHashName() const {
    return ValidType(m_type) ? kNames[m_type] : kOtherName;
}

/*
 * Turns INI text, the engine's XML and hexadecimal key files into the settings the market runs on.
 * ReadIni loads a whole file into a map of sections plus a list of their names in file order;
 * ReadMarketConfig then walks the map, checks values and stores them. Options are written during
 * the walk, so a failing call can leave earlier keys applied, while the account list is replaced
 * in one step at the very end. The two engine readers share the loading of the XML and the choice
 * of the cipher mode.
 */
#include "market/MarketConfig.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "taapi/src/taconfig.h"

namespace market {

namespace {

// Cuts line ends as well as blanks, so a file with Windows line ends reads the same. Text of
// blanks alone gives an empty string.
std::string TrimConfig(const std::string& text) {
    const char* const kSpace = " \t\r\n";
    const std::size_t b = text.find_first_not_of(kSpace);
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(kSpace) - b + 1);
}

using Sections = std::map<std::string, std::map<std::string, std::string>>;

// A key given twice in a section keeps its last value, and a section opened again goes on filling
// the first one. Keys ahead of any header land in a section with an empty name, which pOrder does
// not list.
bool ReadIni(const std::string& strPath, Sections* pSections, std::vector<std::string>* pOrder) {
    std::ifstream in(strPath);
    if (!in) return false;
    std::string line, section;
    while (std::getline(in, line)) {
        line = TrimConfig(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = TrimConfig(line.substr(1, line.size() - 2));
            // The lookup must come before the next line, which creates the section; after it no
            // name would ever count as new.
            if (!pSections->count(section)) pOrder->push_back(section);
            (*pSections)[section];
            continue;
        }
        // The first equals sign splits the line, so "a=b=c" is key "a" with value "b=c". A line
        // without one is skipped without an error.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        (*pSections)[section][TrimConfig(line.substr(0, eq))] = TrimConfig(line.substr(eq + 1));
    }
    return true;
}

// Takes a decimal number with nothing after it: "12" passes, "12x" and empty text do not. *pValue
// can change even when the answer is false, and a number too large for long long comes back as the
// nearest limit, so range checks belong to the caller.
bool ToInt(const std::string& text, long long* pValue) {
    if (text.empty()) return false;
    char* end = nullptr;
    *pValue = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0';
}

// A holding's cost: a price (pOfClose 0), or "*r", r (above 0; 1 when
// left out) times the previous close.
bool ReadHoldingCost(const std::string& text, double* pOfClose) {
    *pOfClose = 0;
    if (text.empty() || text[0] != '*') return true;
    if (text.size() == 1) {
        *pOfClose = 1;
        return true;
    }
    char* end = nullptr;
    *pOfClose = std::strtod(text.c_str() + 1, &end);
    // Zero, negatives, ratios from 100 up and trailing characters are refused; "*1.05" gives 1.05.
    return *end == '\0' && *pOfClose > 0 && *pOfClose < 100;
}

// Empty pieces between separators are kept, but a separator at the very end adds none: "a,,b"
// gives three pieces, "a,b," two and empty text none. Callers that count parts depend on this.
std::vector<std::string> SplitConfig(const std::string& text, char c) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, c)) out.push_back(TrimConfig(piece));
    return out;
}

}  // namespace

namespace {

bool LoadEngineConfig(const std::string& strTaapiXml, CTAConfig* pConfig) {
    std::ifstream in(strTaapiXml, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    return pConfig->LoadXml(text.data(), static_cast<int>(text.size()), "", &error);
}

// The cluster's own cipher mode, else the engine's.
int CipherModeOf(const CTAConfig& config, int nCluster) {
    const CTAClusterConfig* p = config.FindCluster(nCluster);
    // A negative mode means the cluster sets none of its own; 0 is a real choice and wins over the
    // engine's.
    return p && p->m_nCipherMode >= 0 ? p->m_nCipherMode : config.m_engine.m_nCipherMode;
}

}  // namespace

bool ReadEnginePorts(const std::string& strTaapiXml, WORD* pQuotePort, WORD* pTradePort, int* pCipherMode) {
    CTAConfig config;
    if (!LoadEngineConfig(strTaapiXml, &config)) return false;
    auto port = [&](int nCluster) {
        const CTAClusterConfig* p = config.FindCluster(nCluster);
        // A cluster with an empty host list gives 0, just like a missing one.
        return p && !p->m_hosts.empty() ? p->m_hosts.front().m_wPort : WORD{0};
    };
    *pQuotePort = port(kQuoteCluster);
    *pTradePort = port(kTradeCluster);
    *pCipherMode = CipherModeOf(config, kQuoteCluster);
    return true;
}

bool ReadTradeCipherMode(const std::string& strTaapiXml, int* pCipherMode) {
    CTAConfig config;
    if (!LoadEngineConfig(strTaapiXml, &config)) return false;
    *pCipherMode = CipherModeOf(config, kTradeCluster);
    return true;
}

bool ReadMarketConfig(const std::string& strPath, MarketOptions* pOptions, std::string* pError) {
    Sections sections;
    std::vector<std::string> order;
    if (!ReadIni(strPath, &sections, &order)) {
        *pError = "cannot read " + strPath;
        return false;
    }
    auto fail = [&](const std::string& section, const std::string& key) {
        *pError = strPath + ": [" + section + "] " + key + " is not valid";
        return false;
    };
    // Indexing the map creates a missing section as an empty one, so the loop below then does
    // nothing. A key this loop does not know is passed over, while [Upgrade] and [Universe] refuse
    // one.
    const auto& market = sections["Market"];
    long long n = 0;
    for (const auto& [key, value] : market) {
        if (key == "Seed") {
            if (!ToInt(value, &n)) return fail("Market", key);
            // A negative seed is accepted and wraps around: -1 becomes the largest 64-bit value.
            pOptions->m_nSeed = static_cast<std::uint64_t>(n);
        } else if (key == "Home") {
            pOptions->m_strHome = value;
        } else if (key == "QuotePort" || key == "TradePort") {
            if (!ToInt(value, &n) || n < 0 || n > 65535) return fail("Market", key);
            (key == "QuotePort" ? pOptions->m_wQuotePort : pOptions->m_wTradePort) = static_cast<WORD>(n);
        } else if (key == "Clock") {
            if (value != "live" && value != "calendar") return fail("Market", key);
            pOptions->m_bLive = value == "live";
        } else if (key == "State") {
            pOptions->m_strStatePath = value;
        } else if (key == "CloudState") {
            pOptions->m_strCloudStatePath = value;
        } else if (key == "Files") {
            pOptions->m_strFilesFolder = value;
        } else if (key == "FirmTag") {
            pOptions->m_strFirmTag = value;
        } else if (key == "QuoteAnswerDelay") {
            if (!ToInt(value, &n) || n < 0 || n > 600000) return fail("Market", key);
            pOptions->m_nQuoteAnswerDelayMs = static_cast<int>(n);
        } else if (key == "HostVersion") {
            const HostVersion version = VersionOfText(value);
            if (version.m_nMajor <= 0 || version.m_nMajor > 65535) return fail("Market", key);
            // Only the two numbers are copied, so the quit flag already in the options survives;
            // it has its own key.
            pOptions->m_hostVersion.m_nMajor = version.m_nMajor;
            pOptions->m_hostVersion.m_nMinor = version.m_nMinor;
        } else if (key == "HostVersionQuit") {
            if (value != "0" && value != "1") return fail("Market", key);
            pOptions->m_hostVersion.m_bQuit = value == "1";
        } else if (key == "BankBalancePolls") {
            if (!ToInt(value, &n) || n < 0 || n > 1000) return fail("Market", key);
            pOptions->m_nBankBalancePolls = static_cast<int>(n);
        }
    }
    for (const auto& [key, value] : sections["Upgrade"]) {
        if (key == "Folder") {
            pOptions->m_strUpgradeFolder = value;
        } else if (key == "KeyFile") {
            // The file holds both halves of the pair; the public one is read because ReadFirmKey
            // needs somewhere to put it, then dropped.
            std::vector<BYTE> publicKey;
            if (!ReadFirmKey(value, &publicKey, &pOptions->m_upgradeKey)) return fail("Upgrade", key);
        } else if (key == "HttpPort") {
            if (!ToInt(value, &n) || n < 0 || n > 65535) return fail("Upgrade", key);
            // The key's presence sets the flag, even with port 0; without the key the flag stays
            // as it was.
            pOptions->m_bHttp = true;
            pOptions->m_wHttpPort = static_cast<WORD>(n);
        } else if (key == "IpLocKey") {
            pOptions->m_strIpLocKey = value;
        } else {
            return fail("Upgrade", key);
        }
    }
    struct Count {
        const char* key;
        int UniverseCounts::*member;
    };
    const Count kCounts[] = {{"ShMain", &UniverseCounts::m_nShMain},       {"ShStar", &UniverseCounts::m_nShStar},
                             {"SzMain", &UniverseCounts::m_nSzMain},       {"SzSme", &UniverseCounts::m_nSzSme},
                             {"SzChiNext", &UniverseCounts::m_nSzChiNext}, {"ShFunds", &UniverseCounts::m_nShFunds},
                             {"SzFunds", &UniverseCounts::m_nSzFunds},     {"ShBonds", &UniverseCounts::m_nShBonds},
                             {"SzBonds", &UniverseCounts::m_nSzBonds},     {"HKStocks", &UniverseCounts::m_nHKStocks}};
    for (const auto& [key, value] : sections["Universe"]) {
        bool bKnown = false;
        for (const Count& c : kCounts) {
            if (key != c.key) continue;
            if (!ToInt(value, &n) || n < 0 || n > 900) return fail("Universe", key);
            pOptions->m_counts.*c.member = static_cast<int>(n);
            bKnown = true;
        }
        if (!bKnown) return fail("Universe", key);
    }
    std::vector<DemoAccount> accounts;
    // Accounts are taken in file order. The map sorts by name and would put "Account10" ahead of
    // "Account2".
    for (const std::string& section : order) {
        if (section.rfind("Account", 0) != 0) continue;
        const auto& keys = sections[section];
        // Each account starts as a copy of the default one, so keys left out keep its values, and
        // the lists below are appended to whatever it brings.
        DemoAccount account = CMarket::DefaultAccount();
        for (const auto& [key, value] : keys) {
            if (key == "Account") {
                account.m_strAccount = value;
            } else if (key == "TradePassword") {
                account.m_strTradePassword = value;
            } else if (key == "CommPassword") {
                account.m_strCommPassword = value;
            } else if (key == "BankPassword") {
                account.m_strBankPassword = value;
            } else if (key == "Name") {
                account.m_strName = value;
            } else if (key == "Branch") {
                if (!ToInt(value, &n) || n < 0) return fail(section, key);
                account.m_dwBranch = static_cast<DWORD>(n);
            } else if (key == "Cash") {
                account.m_dCash = std::atof(value.c_str());
                if (account.m_dCash < 0) return fail(section, key);
            } else if (key == "ShHolder") {
                account.m_strShHolder = value;
            } else if (key == "SzHolder") {
                account.m_strSzHolder = value;
            } else if (key == "HkHolder") {
                account.m_strHkHolder = value;
            } else if (key == "Customer") {
                account.m_strCustomer = value;
            } else if (key == "Kind") {
                if (value == "ordinary") {
                    account.m_nKind = DemoAccount::kOrdinary;
                } else if (value == "credit") {
                    account.m_nKind = DemoAccount::kCredit;
                } else if (value == "option") {
                    account.m_nKind = DemoAccount::kOption;
                } else {
                    return fail(section, key);
                }
            } else if (key == "RiskState") {
                account.m_strRiskState = value;
            } else if (key == "Funds") {
                // account:nojyflag, separated by commas.
                for (const std::string& item : SplitConfig(value, ',')) {
                    const std::vector<std::string> parts = SplitConfig(item, ':');
                    long long nNoTrade = 0;
                    // Both parts are required: "A1:0,B2:1" makes two funds with flags 0 and 1,
                    // while "A1" alone fails the whole read.
                    if (parts.size() != 2 || parts[0].empty() || !ToInt(parts[1], &nNoTrade)) return fail(section, key);
                    account.m_funds.push_back(DemoFund{parts[0], static_cast<int>(nNoTrade)});
                }
            } else if (key == "CreditLine") {
                account.m_dCreditLine = std::atof(value.c_str());
                if (account.m_dCreditLine < 0) return fail(section, key);
            } else if (key == "Ordinary") {
                account.m_strOrdinary = value;
            } else if (key == "Contracts") {
                // setcode:code:quantity:price:date, separated by commas.
                for (const std::string& item : SplitConfig(value, ',')) {
                    const std::vector<std::string> parts = SplitConfig(item, ':');
                    long long nSetcode = 0, nQuantity = 0, nDate = 0;
                    // A contract needs all five parts and a quantity above 0, where a holding may
                    // have 0. The date is a yyyymmdd number, 19900101 at the earliest.
                    if (parts.size() != 5 || !ToInt(parts[0], &nSetcode) || !ToInt(parts[2], &nQuantity) ||
                        nQuantity <= 0 || !ToInt(parts[4], &nDate) || nDate < 19900101) {
                        return fail(section, key);
                    }
                    account.m_contracts.push_back(DemoContract{
                        DemoHolding{static_cast<int>(nSetcode), parts[1], nQuantity, std::atof(parts[3].c_str())},
                        static_cast<int>(nDate)});
                }
            } else if (key == "Holdings") {
                // setcode:code:quantity:cost, separated by commas; a cost
                // "*r" is r times the previous close ("*" alone: the close).
                for (const std::string& item : SplitConfig(value, ',')) {
                    const std::vector<std::string> parts = SplitConfig(item, ':');
                    long long nSetcode = 0, nQuantity = 0;
                    double dOfClose = 0;
                    if (parts.size() != 4 || !ToInt(parts[0], &nSetcode) || !ToInt(parts[2], &nQuantity) ||
                        nQuantity < 0 || !ReadHoldingCost(parts[3], &dOfClose)) {
                        return fail(section, key);
                    }
                    // At most one of the two costs is set: "12.5" gives a cost of 12.5 and a ratio
                    // of 0, "*1.1" a cost of 0 and a ratio of 1.1.
                    DemoHolding holding{static_cast<int>(nSetcode), parts[1], nQuantity,
                                        dOfClose > 0 ? 0 : std::atof(parts[3].c_str())};
                    holding.m_dCostOfClose = dOfClose;
                    account.m_holdings.push_back(holding);
                }
            }
        }
        // Checked after all keys are applied, so a value blanked in the file fails too. The
        // message names the key Account whichever of the two is empty.
        if (account.m_strAccount.empty() || account.m_strTradePassword.empty()) return fail(section, "Account");
        accounts.push_back(account);
    }
    // Without an account section the options keep their own accounts; otherwise the file's list
    // replaces them all.
    if (!accounts.empty()) pOptions->m_accounts = accounts;
    return true;
}

bool ReadFirmKey(const std::string& strPath, std::vector<BYTE>* pPublic, std::vector<BYTE>* pPrivate) {
    std::ifstream in(strPath);
    std::string lines[2];
    if (!in || !std::getline(in, lines[0]) || !std::getline(in, lines[1])) return false;
    // The outputs are filled in turn, so a bad second line leaves the public key already replaced.
    // Use them only when the answer is true.
    std::vector<BYTE>* outs[2] = {pPublic, pPrivate};
    for (int i = 0; i < 2; ++i) {
        const std::string hex = TrimConfig(lines[i]);
        // Two digits make a byte, so an odd count cannot be decoded, and a blank line does not
        // pass as an empty key.
        if (hex.empty() || hex.size() % 2 != 0) return false;
        outs[i]->clear();
        for (std::size_t k = 0; k < hex.size(); k += 2) {
            char* end = nullptr;
            const std::string pair = hex.substr(k, 2);
            const long v = std::strtol(pair.c_str(), &end, 16);
            if (*end != '\0') return false;
            outs[i]->push_back(static_cast<BYTE>(v));
        }
    }
    return true;
}

bool WriteFirmKey(const std::string& strPath, const std::vector<BYTE>& publicKey, const std::vector<BYTE>& privateKey) {
    std::ofstream out(strPath);
    static const char kHex[] = "0123456789abcdef";
    // Public first, then private, one line each: the order ReadFirmKey expects.
    for (const std::vector<BYTE>* key : {&publicKey, &privateKey}) {
        for (BYTE b : *key) out << kHex[b >> 4] << kHex[b & 15];
        out << "\n";
    }
    // A file that could not be opened also ends here as false, because writes to a failed stream
    // do nothing.
    return static_cast<bool>(out);
}

}  // namespace market

// The configuration file of kiv-market (INI text, UTF-8): the seed, the
// home folder, the ports, the clock mode, the universe's counts, the state
// file, the demo firm's accounts and the upgrades (folder, signing key file,
// HTTP port, the location services' key). Keys are documented in the shipped
// kiv-market.ini. Ports left out come from the home folder's engine
// configuration (syscfg/taapi.xml): the first host of the quote cluster
// (100) and of the trading cluster (102).
#pragma once

#include <string>

#include "market/Market.h"

namespace market {

// Reads the file into the options (keys that are absent keep their
// values). False, with a reason, when the file cannot be read or a value is
// wrong.
bool ReadMarketConfig(const std::string& strPath, MarketOptions* pOptions, std::string* pError);
// The ports of the quote and trading clusters of an engine configuration
// file; 0 for a cluster it lacks. False when the file does not read.
bool ReadEnginePorts(const std::string& strTaapiXml, WORD* pQuotePort, WORD* pTradePort, int* pCipherMode);
// The cipher mode the trading cluster (102) asks for (else the engine's).
bool ReadTradeCipherMode(const std::string& strTaapiXml, int* pCipherMode);
// A key pair (the firm's, the upgrade signer's) from a file of two
// hexadecimal lines (public, then private), and back.
bool ReadFirmKey(const std::string& strPath, std::vector<BYTE>* pPublic, std::vector<BYTE>* pPrivate);
bool WriteFirmKey(const std::string& strPath, const std::vector<BYTE>& publicKey, const std::vector<BYTE>& privateKey);

// Quote and trading cluster ids of the engine configuration.
constexpr int kQuoteCluster = 100;
constexpr int kTradeCluster = 102;

}  // namespace market

// The module of the quote lists: registers the market grid
// (KivMGViewController, made for "HQMG" items and the custom id "HQ") and
// the related blocks (KivStockConnectViewController, "GGRELATIONBLOCK")
// with the view factory, and makes the quote core load the lists' column
// sets (MultiHqXmlUtil) at its start, fitted to the primary screen.
#pragma once

class KivScreenHost;

void KivListScreens_Init(KivScreenHost& delegate);

// QueryInetAddress: asks a server which address the client reaches it from
// (the client's internet address behind any NAT), on a short connection of
// its own: one TC request of function 4072 and its answer, whose body is the
// address as text. The TC model uses it for sites that tell the client to
// learn its address from a probe host.
#pragma once

#include "vezeveza/gnu2win.h"
#include "vezeveza/netaddr.h"

class CTcCliModel;
class CTcClient;

// Function number of the address query.
constexpr WORD TA5X_FUNC_INET_ADDRESS = 4072;

// pszHost is an address or a name; a name is looked up in the section
// "HQHOST" of connect.cfg in the model's home folder (name=address) and
// used as it stands when it is not there. The connection takes the model's
// time-outs and proxy. False, *pAddress untouched, when the host cannot be
// reached, the answer is not one (wrong function, id or flags, a length
// that breaks the packet) or its text is no address.
BOOL QueryInetAddress(CTcCliModel* pModel, CTcClient* pClient, const char* pszHost, WORD wPort,
                      CIPAddr* pAddress);

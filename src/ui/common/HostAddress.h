// How the clients reach a quote host from an IPv6-only network: an IPv4
// address written as dotted text goes through the NAT64 well-known prefix
// 64:ff9b::/96 when the host has no IPv6 address of its own.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>

#include <QString>

namespace HostAddress {

// True when every character is a digit or a dot and there are exactly
// three dots.
bool IsIPv4Literal(const QString& address);
// "64:ff9b::%02x%02x:%02x%02x" of an IPv4 literal's four parts; none for
// anything else (also for a part above 255).
std::optional<QString> Nat64Address(const QString& ipv4);

}  // namespace HostAddress

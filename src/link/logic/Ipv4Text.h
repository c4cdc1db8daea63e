#pragma once
// The controller's address as the user types it. The controller window pads octets with zeros
// ("192.168.178.000"), so each octet is read as a decimal number: the socket layer would read
// "010" as octal 8 and treat "080" as a host name to look up.

#include <QHostAddress>
#include <QString>

#include <optional>

namespace velquor {

// Four octets of decimal digits (leading zeros allowed), each 0 to 255, joined by dots. Nothing
// for any other text: blanks, signs, host names, fewer or more octets, an empty octet.
std::optional<QHostAddress> leseIpv4(const QString &text);

} // namespace velquor

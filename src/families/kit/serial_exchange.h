#pragma once

#include <QByteArray>

#include <optional>

#include "link/serial_port.h"

// One command and its reply over the serial link, as the serial families talk: the command is
// written, the reply read up to its line feed within `idleReads` quiet reads. nullopt when no
// reply came in time.
std::optional<QByteArray> serialExchange(SerialLink& link, const char* command, int idleReads);

// The bytes of a hex text reply (line end trimmed); nullopt when any character is not a hex
// digit or the digits do not pair up.
std::optional<QByteArray> bytesOfHexReply(const QByteArray& reply);

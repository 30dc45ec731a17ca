#pragma once

#include <QByteArray>

#include "link/login.h"
#include "link/transfer.h"
#include "link/transfer_family.h"

// The shared part of every family parser: the dump lines, the login, the busy check and the
// write's acknowledgement and refusals, tested in that order. True when the reply was one of
// them; the family parser then goes on with its own keywords only when it was not. Replies of a
// device that is no longer identified (queued before its cable was pulled) are all taken and dropped.
bool carryTransferReply(ConfigurationTransfer& transfer, DeviceLogin& login,
                        const TransferFamily& family, const QByteArray& reply);

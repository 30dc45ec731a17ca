#pragma once

#include "core/state_block.h"

// Reads the peripheral revision reply kept in the record's `peripheralInfo` into its revision
// texts: "[<wireless module>]" then "[n,n,...]", each n standing for "<n / 256>.<n % 256>" of
// Taskel keypads 1-4, Ubrin keypads 1-4 and expanders 1-2 in that order. Every text is cut to
// its field; the walk stops at the first missing separator and after the tenth number.
void parsePeripheralInfo(ConnectionRecord& record);

#pragma once

#include <vector>

#include "core/state_block.h"
#include "link/version_tables.h"

// The version check of the older families (the drive devices Quist, Lumsey, Gaveth, Brelt): the
// version is the text after the first "V", read as the shared lookup reads it. Clears record 0's
// login and start states (as every version lookup does), then returns the first row of `rows`
// that holds the version, or -1 (also for a text without a "V").
int checkVertionInternal(const char* text, const std::vector<Ver>& rows, ConnectionRecord& usb);

// The twins over their own tables: non-zero when the text is a version of the family, namely the
// matched row counted from 1 (the layout is that less one); 0 for none.
int quist_checkVertionInternal(const char* text, ConnectionRecord& usb);
int lumsey_checkVertionInternal(const char* text, ConnectionRecord& usb);
int gaveth_checkVertionInternal(const char* text, ConnectionRecord& usb);
int brelt_checkVertionInternal(const char* text, ConnectionRecord& usb);

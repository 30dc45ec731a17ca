#pragma once

#include "core/raw_image_record.h"
#include "core/state_block.h"

// The pre-write check of a family that writes its image back as it was read: the family's record
// must hold an image of the shown connection's layout. False, with its warning, when it does not.
bool holdsConfigurationToWrite(const RawImageRecord& image, const ConnectionRecord& shown);

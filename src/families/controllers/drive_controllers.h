#pragma once

#include "families/kit/drive_family.h"

// The Gaveth and Brelt controllers on their USB drives (page codes 3 and 4): up to 1,024 bytes
// of "sys.cfg" are the configuration.
const DriveFamily& gavethDrive();
const DriveFamily& breltDrive();

#pragma once

#include "families/kit/drive_family.h"

// The Quist PIR unit on its USB drive: page code 1, the first 512 bytes of "sys.cfg".
const DriveFamily& quistDrive();

#pragma once

#include <cstdint>
#include <cstring>

#include "core/state_block.h"

// A family's working configuration record: the image exactly as it was read or loaded, with the
// layout it was recognised as. The family's encoder writes these bytes back, so an unchanged
// configuration is written byte for byte as it came.
struct RawImageRecord {
  uint8_t image[kImageSize];
  int32_t size;
  int32_t layoutIndex;

  void assign(const uint8_t* bytes, int32_t count, int32_t layout) {
    if (count < 0) count = 0;
    if (count > static_cast<int32_t>(kImageSize)) count = static_cast<int32_t>(kImageSize);
    std::memcpy(image, bytes, static_cast<std::size_t>(count));
    size = count;
    layoutIndex = layout;
  }
};

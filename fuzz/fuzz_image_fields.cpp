// The framed image field readers and writers and the device name text, over images and names of
// any size and content, with indices and counts taken from the input: nothing may reach outside
// its buffer, a refused field changes nothing, and the name text keeps its promises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/crc16.h"
#include "core/image_fields.h"
#include "core/names.h"

namespace {

// Reads the control values from the front of the input.
struct Script {
  const uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  int index() {
    const int high = byte();
    const int low = byte();
    return static_cast<int16_t>((high << 8) | low) * 2;  // also well past either end
  }
  int32_t windowBase() {
    switch (byte() % 4) {
      case 0: return 0;
      case 1: return kLatin1WindowBase;
      case 2: return kCyrillicWindowBase;
      default: {
        uint32_t raw = 0;
        for (int i = 0; i < 4; ++i) raw = (raw << 8) | byte();
        return static_cast<int32_t>(raw);
      }
    }
  }
};

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void readFields(const std::vector<uint8_t>& image, Script& script) {
  for (int step = 0; step < 16; ++step) {
    int index = script.index();
    const int before = index;
    if (script.byte() & 1) {
      uint32_t value = 0x5A5A5A5A;
      const bool ok = GetFromBuffer(image, index, value);
      check(ok ? index == before + 4 : index == before && value == 0x5A5A5A5A);
    } else {
      std::vector<uint8_t> field(script.byte());  // a destination of its own exact size
      const uint8_t len = script.byte();
      const bool ok = GetFromBufferChar(image, index, field, len);
      check(ok ? index == before + len : index == before);
    }
  }
  // A family reader walking length-prefixed texts through the image until it runs out.
  int index = 2;
  std::vector<uint8_t> text(255);
  for (uint32_t length = 0; GetFromBuffer(image, index, length);)
    if (!GetFromBufferChar(image, index, text, static_cast<uint8_t>(length))) break;
}

void appendFields(const std::vector<uint8_t>& original, Script& script) {
  std::vector<uint8_t> image = original;
  for (int step = 0; step < 16; ++step) {
    int index = script.index();
    const int before = index;
    const std::vector<uint8_t> saved = image;
    bool ok;
    if (script.byte() & 1) {
      ok = AddToBuffer(image, index, 0x01020304u * script.byte());
    } else {
      const std::vector<uint8_t> source(script.byte(), 0xA5);
      ok = AddToBufferChar(image, index, source, script.byte());
    }
    if (!ok) {
      check(index == before && image == saved);
      continue;
    }
    // The frame is complete after every append.
    check(((image[0] << 8) | image[1]) == index);
    uint32_t sum = 0;
    for (int k = 0; k < index; ++k) sum = GetCRC(sum, image[static_cast<std::size_t>(k)]);
    check(((image[static_cast<std::size_t>(index)] << 8) |
           image[static_cast<std::size_t>(index) + 1]) == static_cast<int>(sum & 0xFFFF));
  }
}

void convertNames(const std::vector<uint8_t>& bytes, Script& script) {
  const int32_t base = script.windowBase();
  const QByteArrayView deviceName(bytes.data(), static_cast<qsizetype>(bytes.size()));
  const QString shown = ZoneNameUnicode(deviceName, base);
  const QByteArray stored = SaveZoneNameUnicode(shown, base);
  // Every device byte up to the first zero comes back as it was.
  const auto nameEnd = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  check(stored.size() == nameEnd - bytes.begin());
  check(std::equal(bytes.begin(), nameEnd, reinterpret_cast<const uint8_t*>(stored.constData())));

  // Any display text, lone surrogates included, stores without a zero byte.
  std::vector<char16_t> units(bytes.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  const QByteArray fromDisplay =
      SaveZoneNameUnicode(QStringView(units.data(), static_cast<qsizetype>(units.size())), base);
  check(!fromDisplay.contains('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr std::size_t kScriptSize = 96;
  Script script{data, size < kScriptSize ? size : kScriptSize};
  // The image is exactly the rest of the input, on the heap, so that a step past either end is
  // caught at once.
  const std::vector<uint8_t> image(data + script.size, data + size);
  readFields(image, script);
  appendFields(image, script);
  convertNames(image, script);
  (void)crc_16(image);
  return 0;
}

// Feeds arbitrary bytes to the diagnostic answer decoder and to the USB receive path (unstuffing
// and deciphering). A frame the decoder accepts must encode again to a frame it decodes to the same
// answer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "core/program_folder.h"
#include "core/state_block.h"
#include "diagnostics/diagnostic_cipher.h"
#include "diagnostics/diagnostic_message.h"
#include "support/fuzz_parts.h"

namespace {

bool sameAnswer(const DiagnosticAnswer& a, const DiagnosticAnswer& b) {
  const bool sameHeader =
      a.header.objectCode == b.header.objectCode && a.header.answerType == b.header.answerType &&
      a.header.errorValue == b.header.errorValue && a.header.itemCount == b.header.itemCount;
  if (!sameHeader || a.items.size() != b.items.size()) return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const DiagnosticValue& x = a.items[i];
    const DiagnosticValue& y = b.items[i];
    // Floats are compared by their bits: a NaN travels as it came.
    if (x.tag != y.tag || x.number != y.number || x.octets != y.octets ||
        std::memcmp(&x.real, &y.real, sizeof(float)) != 0)
      return false;
  }
  return true;
}

void decodeAndReencode(std::span<const uint8_t> frame) {
  const auto answer = DecodeDiagnosticAnswer(frame);
  if (!answer) return;
  const auto again = EncodeDiagnosticAnswer(*answer);
  if (!again) std::abort();
  const auto decodedAgain = DecodeDiagnosticAnswer(again->view());
  if (!decodedAgain || !sameAnswer(*answer, *decodedAgain)) std::abort();
}


}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every refused frame writes a log line; a folder that cannot exist keeps the fuzzer off the
  // disk.
  ProgramFolder::set(QStringLiteral("/dev/null/tunewright-fuzz"));
  ProgramFolder::setUserData(QStringLiteral("/dev/null/tunewright-fuzz"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  decodeAndReencode(input);
  decodeAndReencode(SealedDiagnosticFrame(input).view());
  ConnectionRecord connection{};
  copyToField(connection.adminCode, "8517");
  if (const auto frame = DecipherDiagnosticMessage(input, connection)) {
    if (!IsDiagnosticRequest(frame->view())) std::abort();
    DecodeDiagnosticAnswer(frame->view());
  }
  return 0;
}

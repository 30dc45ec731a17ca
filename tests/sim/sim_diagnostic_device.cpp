/*
 * Recognises diagnostic requests among the commands and answers them from a small set of changing
 * values. handle() has decode() decipher and parse the command, picks the answer by request type
 * and object code, and passes the finished frame to answer() for enciphering. Read counters,
 * output states and the resistance live in the object, so writes and methods show up in later
 * reads. describe() uses the same decode() but changes none of this.
 */
#include "sim_diagnostic_device.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace diag = diagnostic;

namespace {

// These numbers also index the names in describe(), so the two must be changed together.
constexpr uint32_t kRead = 0, kWrite = 1, kMethod = 2;
constexpr uint32_t kZones = 8;

diag::Bytes text(const char* chars) { return diag::Bytes(chars, chars + std::strlen(chars)); }

std::vector<diag::Value> booleans(std::size_t count, bool state) {
  return std::vector<diag::Value>(count, diag::boolean(state));
}

std::vector<diag::Value> numbers(std::initializer_list<uint32_t> values) {
  std::vector<diag::Value> items;
  for (uint32_t value : values) items.push_back(diag::int32(value));
  return items;
}

}  // namespace

// The table and the output list are built from options_, not from the parameter, which has been
// moved from by then. This relies on options_ being declared first in the class. A negative output
// count is taken as 0.
DiagnosticDevice::DiagnosticDevice(DiagnosticOptions options)
    : options_(std::move(options)),
      table_(options_.resDat.isEmpty() ? diag::defaultCodeTable()
                                       : diag::codeTableFromResDat(options_.resDat.toStdString())),
      outputOn_(std::size_t(std::max(options_.outputs, 0)), false) {}

// Gives nothing at the first step that fails: an admin code that makes no key, an empty command,
// cipher text that yields no valid frame, or a frame that is no request. With an unusable admin
// code no command at all is recognised.
std::optional<diag::Request> DiagnosticDevice::decode(const QByteArray& command) const {
  const auto key = diag::keyFor(options_.adminCode.toStdString(), table_);
  if (!key || command.isEmpty()) return std::nullopt;
  const auto plain = diag::fromWire(diag::Bytes(command.begin(), command.end()), *key);
  if (!plain) return std::nullopt;
  return diag::parseRequest(*plain);
}

QString DiagnosticDevice::describe(const QByteArray& command) const {
  const auto request = decode(command);
  if (!request) return {};
  static const char* const kinds[] = {"read", "write", "method"};
  // The object code is printed as four hex digits, so 0x401 shows as "0401". Requests carry
  // Booleans and integers only, which is why item.number is enough below.
  QString line = QStringLiteral("diagnostic %1 %2")
                     .arg(QLatin1String(request->type < 3 ? kinds[request->type] : "type?"))
                     .arg(request->objectCode, 4, 16, QLatin1Char('0'));
  for (const diag::Value& item : request->items) line += QStringLiteral(" %1").arg(item.number);
  return line;
}

QByteArray DiagnosticDevice::answer(const diag::Bytes& plain) const {
  // A separate answer code lets requests be understood while the answers are enciphered with
  // another key.
  const QString code = options_.answerAdminCode.isEmpty() ? options_.adminCode : options_.answerAdminCode;
  const auto key = diag::keyFor(code.toStdString(), table_);
  if (!key) return {};
  const diag::Bytes wire = diag::toWire(plain, *key);
  return QByteArray(reinterpret_cast<const char*>(wire.data()), qsizetype(wire.size())) + '\n';
}

std::vector<diag::Value> DiagnosticDevice::readValues(uint32_t code) {
  // Each object has its own counter, which starts at 0 on its first read; n is the value before
  // this read. Object 0x0104 thus answers 13650, then 13660.
  const int n = reads_[code]++;
  const std::size_t outputs = outputOn_.size();
  switch (code) {
    case 0x0101: case 0x0201: case 0x0301: return {diag::boolean(true)};
    case 0x0302: return {diag::boolean(false)};
    case 0x0102: return {diag::float32(resistance_)};
    case 0x0104: return {diag::int32(13650 + 10 * uint32_t(n))};
    case 0x0202: return {diag::int32(12000 + uint32_t(n))};
    case 0x0303: return {diag::int32(2200)};
    // Shows what earlier writes have set, one Boolean for each configured output.
    case 0x0401: {
      std::vector<diag::Value> items;
      for (bool on : outputOn_) items.push_back(diag::boolean(on));
      return items;
    }
    case 0x0402: return booleans(outputs, true);
    case 0x0403: {
      diag::Bytes kinds(outputs, 34);
      // The check keeps a device with no outputs from writing to an empty list.
      if (!kinds.empty()) kinds[0] = 1;
      return {diag::octets(kinds)};
    }
    case 0x0501: case 0x0503: return booleans(kZones, false);
    case 0x0504: return booleans(kZones, true);
    case 0x0505: return {diag::octets(diag::Bytes(kZones, 1))};
    case 0x0502: return numbers({12000, 12010, 12020, 12030, 12040, 0});
    // The first number cycles through 215, 216 and 217. The second is -850 in two's complement, as
    // the wire format has only 32-bit words.
    case 0x0601: return numbers({215 + uint32_t(n % 3), uint32_t(-850)});
    case 0x0701: return {diag::int32(20 + uint32_t(n % 10))};
    case 0x0702: return {diag::octets(text("Operator"))};
    case 0x0703: return {diag::int32(1)};
    case 0x0801:
      return {diag::int32(1), diag::octets(text("Home")), diag::int32(2),
              diag::int32(0), diag::octets(text("Garage")), diag::int32(1)};
    case 0x0802: return numbers({0, 30});
    case 0x0803: return numbers({0, 2, 1, 0});
    case 0x0901: return numbers({0x0003});
    case 0x0A01: return {diag::int32(0), diag::boolean(false)};
    case 0x0B01: return {diag::int32(1)};
    case 0x0B02: return {diag::octets(text("10.0.0.5"))};
    case 0x0B03: return numbers({0, 1});
    case 0x0C01: return numbers({6, 12, 0, 0, 12, 3});
    case 0x0D01: return numbers({2, 1, 8, 2});
    case 0x0E01: return {diag::octets(text("Hello"))};
    case 0x0F01: case 0x0F02: case 0x0F03: case 0x0F04: {
      std::vector<diag::Value> items;
      // Counting starts at 1, so the list is one shorter than the outputs: 4 outputs give 3 items,
      // and 1 or 0 give none.
      for (std::size_t k = 1; k < outputs; ++k) items.push_back(diag::int32(code == 0x0F04 ? 5 : 1500));
      return items;
    }
    // An object without a case of its own answers with its read counter: 0, 1, 2 and so on.
    default: return {diag::int32(uint32_t(n))};
  }
}

std::optional<QList<QByteArray>> DiagnosticDevice::handle(const QByteArray& command) {
  const std::optional<diag::Request> request = decode(command);
  if (!request) return std::nullopt;
  const uint32_t code = request->objectCode;
  // The object list is answered before the silent and error settings are looked at, so they have
  // no effect on object 0.
  if (request->type == kRead && code == 0) {
    std::vector<diag::Value> list;
    for (uint32_t object : options_.objects) list.push_back(diag::int32(object));
    return QList<QByteArray>{answer(diag::answerFrame(0, kRead, list))};
  }
  if (request->type == kRead) {
    // Silence wins over an error answer when an object is in both lists. Neither path reaches
    // readValues(), so the read counter stands still.
    if (options_.silentObjects.contains(code)) return QList<QByteArray>{};
    if (options_.errorAnswers.contains(code))
      return QList<QByteArray>{answer(diag::errorAnswerFrame(code, options_.errorAnswers[code], 0))};
    return QList<QByteArray>{answer(diag::answerFrame(code, kRead, readValues(code)))};
  }
  if (request->type == kMethod) {
    // Any method call, whatever its object, adds 1 and returns the new value: 123.456 becomes
    // 124.456, which a read of 0x0102 then reports too.
    resistance_ += 1.0f;
    return QList<QByteArray>{answer(diag::answerFrame(code, kMethod, {diag::float32(resistance_)}))};
  }
  // The two items are an output index and its new state, where any non-zero number means on. An
  // index past the list changes nothing and gets the same empty answer.
  if (request->type == kWrite && request->items.size() == 2) {
    const uint32_t index = request->items[0].number;
    if (index < outputOn_.size()) outputOn_[index] = request->items[1].number != 0;
    return QList<QByteArray>{answer(diag::answerFrame(code, kWrite, {}))};
  }
  // Reached by writes without exactly two items and by unknown request types.
  return QList<QByteArray>{answer(diag::errorAnswerFrame(code, 3, 0))};
}

}  // namespace sim

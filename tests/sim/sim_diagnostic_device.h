#pragma once

// The device's diagnostic service over USB: a command that ends with 0x0D and unstuffs and
// deciphers (with the device's admin code and the shared key table) to a request frame is a
// diagnostic request. Reads are answered from a small model of the device whose values change
// with every read; the method and writes act on it. Every answer is stuffed cipher text, 0x0D and
// a line feed, so that the tool's report reassembly hands it over as one message.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

#include "sim_diagnostic_options.h"
#include "sim_formats_diagnostic.h"

namespace sim {

class DiagnosticDevice {
 public:
  explicit DiagnosticDevice(DiagnosticOptions options);

  // The answers to a diagnostic request; nothing when the command is not one.
  std::optional<QList<QByteArray>> handle(const QByteArray& command);
  // The request a command carries, as the device's log prints it; empty for other commands.
  QString describe(const QByteArray& command) const;

 private:
  std::optional<diagnostic::Request> decode(const QByteArray& command) const;
  std::vector<diagnostic::Value> readValues(uint32_t code);
  QByteArray answer(const diagnostic::Bytes& plain) const;

  DiagnosticOptions options_;
  diagnostic::CodeTable table_;
  QMap<uint32_t, int> reads_;  // reads of each object so far
  std::vector<bool> outputOn_;
  float resistance_ = 123.456f;
};

}  // namespace sim

/*
 * Turns radio IDs into fixed eight-digit hex text and back.
 */
#include "families/wireless/radio_id.h"

QString radioIdText(RadioId id) { return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0')).toUpper(); }

std::optional<RadioId> parseRadioId(const QString& text) {
  const QString digits = text.trimmed();
  if (digits.size() != 8) return std::nullopt;
  // toUInt alone would also accept a "0x" prefix: "0x12AB34" has eight characters but is refused
  // here at the x.
  for (const QChar c : digits)
    if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
      return std::nullopt;
  bool ok = false;
  const RadioId id = digits.toUInt(&ok, 16);
  return ok ? std::optional<RadioId>(id) : std::nullopt;
}

// A language file is outside input: any bytes must leave every text readable and never crash.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "texts/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray content(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const TextTable table = size ? Texts::kAllTables[data[0] % kTextTableCount] : TextTable::Main;
  Texts::readTranslationText(table, content);
  (void)Texts::tool(140).size();
  (void)Texts::CoNotSetMsg_str().size();
  (void)Texts::translate(QString::fromUtf8(content.left(64))).size();
  Texts::loadTable(table, 0);  // back to English, as a language change does
  return 0;
}

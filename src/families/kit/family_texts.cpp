#include "families/kit/family_texts.h"

#include "texts/texts.h"

// An empty lookup result counts as missing and selects the English text.
QString familyText(const char* name, const char* english) {
  const QString translated = Texts::named(QString::fromLatin1(name));
  return translated.isEmpty() ? QString::fromUtf8(english) : translated;
}

/*
 * Normalizes telephone numbers for storage and decides which number-format hint a model page
 * shows. A page code is first mapped to a page set, which selects the attached page object; the
 * same code then selects the hint, so pages sharing a set can show different hints. The registry
 * holds borrowed pointers, so a page has to be attached before a hint can reach it and detached
 * before it is destroyed.
 */
#include "core/telephone.h"

#include <algorithm>

QString ParseTelNumber(bool dualFormatEnabled, const QString& TelNumber) {
  QString number = TelNumber;
  number.removeIf([](QChar c) { return c.isSpace(); });
  if (number.isEmpty()) return QStringLiteral("#");
  if (!dualFormatEnabled) {
    // The two-digit prefix is tested first because it also begins with "0": 00447700900123 becomes
    // 447700900123, where the single-digit branch would leave 0447700900123.
    if (number.startsWith(QLatin1String("00"))) number.remove(0, 2);
    else if (number.startsWith(u'0') || number.startsWith(u'+')) number.remove(0, 1);
  }
  return number;
}

TelPageSet telPageSetFor(int pageType) {
  switch (pageType) {
    case 2: case 7: case 14: return TelPageSet::Panels;
    case 3: case 9: case 12: return TelPageSet::GsmControllers;
    case 4: case 10: case 13: return TelPageSet::UserListControllers;
    case 1: case 6: case 16: case 19: return TelPageSet::Quist;
    default: return TelPageSet::None;
  }
}

namespace {
constexpr int kFirstMsModeLayout = 9;
const QString kBullet = QStringLiteral("<> ");

// The pages that let the user choose: the international-only hint with the "+" signs while the
// option is off, the general text and the national warning without them once it is on.
void chooseByOption(TelFormatHint& hint, bool dualFormatOption, const TelFormatTexts& texts) {
  hint.text = dualFormatOption ? texts.general + QStringLiteral(". ") + texts.nationalWarning
                               : texts.internationalOnly;
  hint.plusSigns = dualFormatOption ? PlusSigns::HideAll : PlusSigns::ShowAll;
}
}  // namespace

TelFormatHint telFormatHintFor(const TelFormatSituation& situation, const TelFormatTexts& texts) {
  TelFormatHint hint;
  hint.pageSet = telPageSetFor(situation.pageType);
  switch (situation.pageType) {
    case 14:
      hint.text = kBullet + texts.general;
      // Both conditions are needed: with the box checked, layout 9 gets the second bullet and
      // layout 8 does not.
      if (situation.msModeEnabled && situation.layoutIndex >= kFirstMsModeLayout)
        hint.text += QStringLiteral("\n") + kBullet + texts.msModeNote;
      hint.plusSigns = PlusSigns::HideAll;
      hint.numberColumnFromLabel = true;
      break;
    case 7: case 9:
      chooseByOption(hint, situation.dualFormatOption, texts);
      break;
    case 2:
      hint.text = texts.internationalOnly;
      hint.plusSigns = PlusSigns::ShowUserNumbers;
      break;
    case 3: case 4: case 10: case 12: case 13:
      hint.text = texts.internationalOnly;
      hint.plusSigns = PlusSigns::ShowAll;
      break;
    case 1: case 6:
      hint.text = texts.internationalOnly;
      hint.plusSigns = PlusSigns::ShowAll;
      hint.numberColumnFromLabel = true;
      break;
    case 16: case 19:
      hint.text = texts.general;
      hint.plusSigns = PlusSigns::HideAll;
      hint.numberColumnFromLabel = true;
      break;
    default:
      break;
  }
  return hint;
}

void TelFormatPages::attach(TelPageSet set, TelFormatPage* page) {
  // Slot 0, None, stays null, which is how apply stops for page codes without a hint.
  if (set != TelPageSet::None) pages_[static_cast<std::size_t>(set)] = page;
}

void TelFormatPages::detach(TelFormatPage* page) {
  // The cast is required because std::replace deduces one type for both the old and the new value.
  std::replace(pages_.begin(), pages_.end(), page, static_cast<TelFormatPage*>(nullptr));
}

TelFormatPage* TelFormatPages::page(TelPageSet set) const {
  return pages_[static_cast<std::size_t>(set)];
}

void TelFormatPages::apply(int pageType, int layoutIndex, bool dualFormatOption,
                           const TelFormatTexts& texts) const {
  TelFormatPage* target = page(telPageSetFor(pageType));
  if (!target) return;
  // The initializer is positional, so it must follow the field order of TelFormatSituation;
  // swapping the two adjacent bools would still compile. The box is read at this moment, so a
  // later change shows only after another apply.
  const TelFormatHint hint =
      telFormatHintFor({pageType, dualFormatOption, target->msModeEnabled(), layoutIndex}, texts);
  if (!hint.text.isEmpty()) target->showTelFormatHint(hint.text);
  if (hint.plusSigns != PlusSigns::Unchanged) target->showPlusSigns(hint.plusSigns);
  if (hint.numberColumnFromLabel) target->takeNumberColumnHeadingFromLabel();
}

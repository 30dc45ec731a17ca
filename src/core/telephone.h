#pragma once

#include <array>

#include <QString>

// Telephone numbers as the model pages store them, and the number-format hint each page shows.

// The number to store: every blank removed; "#" when nothing is left. Where only international
// numbers are allowed (dualFormatEnabled false) one prefix goes: a leading "00", else a leading
// national "0", else a leading "+" — the devices add the international prefix themselves.
QString ParseTelNumber(bool dualFormatEnabled, const QString& TelNumber);

// The texts of the number-format hints, in the English the messages table starts from.
struct TelFormatTexts {
  QString internationalOnly = QStringLiteral(
      "Only international phone number format is allowed: +[international code][phone number], "
      "e.g. for United Kingdom users: +447700900123");
  QString general = QStringLiteral(
      "Phone numbers must be entered in international format, starting with '+' or '00' "
      "(e.g. +447700900123 or 00447700900123), or in local format (e.g. 07700900123)");
  QString nationalWarning = QStringLiteral(
      "National phone number format is supported only by specified device firmwares. Please "
      "ensure that You are receiving any SMS response from device!");
  QString msModeNote = QStringLiteral(
      "Calling to the preset users in case of alarm is disabled after enabling 'MS Mode Enabled' "
      "parameter.");
};

// The page sets that show a number-format hint; each has one hint label with a warning picture.
enum class TelPageSet {
  None,
  Panels,             // Norvel, Mavrel, Lumsey
  GsmControllers,     // Gaveth, Kembro, Jeltra
  UserListControllers,  // Brelt, Dunvi, Feskal
  Quist,              // Quist, Tavel, Ulmar, Sorvi
};
inline constexpr int kTelPageSetCount = 5;

TelPageSet telPageSetFor(int pageType);

// Which "+" labels in front of the number fields the hint changes.
enum class PlusSigns { Unchanged, ShowAll, HideAll, ShowUserNumbers };

struct TelFormatSituation {
  int pageType = 0;
  bool dualFormatOption = false;  // the Setup page's national/international option is checked
  bool msModeEnabled = false;     // the panel's "MS Mode Enabled" box
  int layoutIndex = 0;
};

struct TelFormatHint {
  TelPageSet pageSet = TelPageSet::None;
  QString text;  // empty: the hint label is left alone
  PlusSigns plusSigns = PlusSigns::Unchanged;
  bool numberColumnFromLabel = false;  // the user table's number column takes the label's text
};

// What the page of that page code shows; a page code without a hint gives TelPageSet::None.
TelFormatHint telFormatHintFor(const TelFormatSituation& situation,
                               const TelFormatTexts& texts = {});

// What a page set offers the hint; each page set implements it and attaches itself once built.
class TelFormatPage {
 public:
  virtual ~TelFormatPage() = default;
  // Sets the hint label's text and makes it and its warning picture visible.
  virtual void showTelFormatHint(const QString& text) = 0;
  virtual void showPlusSigns(PlusSigns which) = 0;
  // The user table's number column heading takes the text of the page's "Phone Number" label.
  virtual void takeNumberColumnHeadingFromLabel() = 0;
  // Only the panel page set has the box; the others are never in MS mode.
  virtual bool msModeEnabled() const { return false; }
};

// The page sets built so far, and the hint applied to the one of a page code.
class TelFormatPages {
 public:
  void attach(TelPageSet set, TelFormatPage* page);
  void detach(TelFormatPage* page);
  TelFormatPage* page(TelPageSet set) const;

  // Nothing happens for a page code without a hint or a page set that is not built.
  void apply(int pageType, int layoutIndex, bool dualFormatOption,
             const TelFormatTexts& texts) const;

 private:
  std::array<TelFormatPage*, kTelPageSetCount> pages_{};
};

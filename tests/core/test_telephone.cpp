/*
 * Checks how typed phone numbers are stored and which format hint a page code brings up.
 * ParseTelNumber is tested as a plain function from text to text. For the hints, telFormatHintFor
 * turns a situation into a page set, a text and display settings, and TelFormatPages::apply then
 * passes these on to the page attached for that set. The hint tests use short marker texts and a
 * page that records its calls, so wrong routing or a wrong order shows up directly.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "core/telephone.h"

namespace {

struct TelCase {
  // True when national numbers are allowed too, in which case the typed prefix is kept.
  bool dual;
  const char* typed;
  const char* stored;
};

class TelNumber : public ::testing::TestWithParam<TelCase> {};

TEST_P(TelNumber, IsStoredInThePageFormat) {
  EXPECT_EQ(ParseTelNumber(GetParam().dual, QString::fromUtf8(GetParam().typed)),
            QString::fromUtf8(GetParam().stored))
      << (GetParam().dual ? "dual: " : "international: ") << GetParam().typed;
}

// White space goes first, including tabs, line ends and the no-break space; if nothing is left,
// the result is "#". Then one prefix is removed, "+", "00" or "0", so "+0044" keeps its zeros and
// a lone "0" gives an empty text instead of "#". The last literal is split because a hex escape
// takes all hex digits that follow, and would swallow "7700".
INSTANTIATE_TEST_SUITE_P(
    InternationalOnly, TelNumber,
    ::testing::Values(TelCase{false, "00 44 7700 900123", "447700900123"},
                      TelCase{false, "+447700900123", "447700900123"},
                      TelCase{false, "07700900123", "7700900123"},
                      TelCase{false, "447700900123", "447700900123"},
                      TelCase{false, "000123", "0123"},  // only one prefix goes
                      TelCase{false, "+0044", "0044"},
                      TelCase{false, "0", ""},           // not "#": a number was typed
                      TelCase{false, "00", ""},
                      TelCase{false, "+", ""},
                      TelCase{false, "   ", "#"},
                      TelCase{false, "", "#"},
                      TelCase{false, "\t+44\xC2\xA0" "7700\r\n", "447700"}));

// With the dual format only the white space goes: "+", "00" and "0" stay, because they tell
// international and national numbers apart. A lone "0" is therefore stored as it is.
INSTANTIATE_TEST_SUITE_P(
    DualFormat, TelNumber,
    ::testing::Values(TelCase{true, "+44 7700", "+447700"},
                      TelCase{true, "00 44 7700 900123", "00447700900123"},
                      TelCase{true, "07700 900123", "07700900123"},
                      TelCase{true, " ", "#"},
                      TelCase{true, "0", "0"}));

// The hints are checked against texts of the test's own, so each case shows which text goes where.
TelFormatTexts markerTexts() {
  TelFormatTexts texts;
  texts.internationalOnly = QStringLiteral("INTL");
  texts.general = QStringLiteral("GENERAL");
  texts.nationalWarning = QStringLiteral("NATIONAL");
  texts.msModeNote = QStringLiteral("MSNOTE");
  return texts;
}

struct HintCase {
  const char* name;
  // Filled in the order page code, dual-format option, MS mode, layout index.
  TelFormatSituation situation;
  TelPageSet pageSet;
  const char* text;
  PlusSigns plusSigns;
  // True when the page is also told to take its number column's heading from the label.
  bool numberColumnFromLabel;
};

class TelFormatHintTable : public ::testing::TestWithParam<HintCase> {};

TEST_P(TelFormatHintTable, EachPageCodeShowsItsHint) {
  const HintCase& c = GetParam();
  const TelFormatHint hint = telFormatHintFor(c.situation, markerTexts());
  EXPECT_EQ(hint.pageSet, c.pageSet);
  EXPECT_EQ(hint.text, QString::fromUtf8(c.text));
  EXPECT_EQ(hint.plusSigns, c.plusSigns);
  EXPECT_EQ(hint.numberColumnFromLabel, c.numberColumnFromLabel);
}

constexpr bool kIntl = false;  // the phone-format option unchecked
constexpr bool kDual = true;

// The option switches the text for codes 7 and 9: INTL with the plus signs shown, or GENERAL and
// NATIONAL with them hidden. Code 14 ignores it, but adds the MS note when MS mode is on and the
// layout index is at least 9, so 9 shows the note and 8 does not. Codes without a page set give an
// empty text and leave the plus signs unchanged.
INSTANTIATE_TEST_SUITE_P(
    PageCodes, TelFormatHintTable,
    ::testing::Values(
        HintCase{"Norvel", {14, kIntl, false, 12}, TelPageSet::Panels, "<> GENERAL",
                 PlusSigns::HideAll, true},
        HintCase{"NorvelDualOptionChangesNothing", {14, kDual, false, 12}, TelPageSet::Panels,
                 "<> GENERAL", PlusSigns::HideAll, true},
        HintCase{"NorvelMsMode", {14, kIntl, true, 9}, TelPageSet::Panels,
                 "<> GENERAL\n<> MSNOTE", PlusSigns::HideAll, true},
        HintCase{"NorvelMsModeOnAnOlderLayout", {14, kIntl, true, 8}, TelPageSet::Panels,
                 "<> GENERAL", PlusSigns::HideAll, true},
        HintCase{"MavrelInternational", {7, kIntl, false, 0}, TelPageSet::Panels, "INTL",
                 PlusSigns::ShowAll, false},
        HintCase{"MavrelDual", {7, kDual, false, 0}, TelPageSet::Panels, "GENERAL. NATIONAL",
                 PlusSigns::HideAll, false},
        HintCase{"MavrelIgnoresMsMode", {7, kIntl, true, 12}, TelPageSet::Panels, "INTL",
                 PlusSigns::ShowAll, false},
        HintCase{"Lumsey", {2, kDual, false, 0}, TelPageSet::Panels, "INTL",
                 PlusSigns::ShowUserNumbers, false},
        HintCase{"Gaveth", {3, kDual, false, 0}, TelPageSet::GsmControllers, "INTL",
                 PlusSigns::ShowAll, false},
        HintCase{"Kembro", {12, kIntl, false, 0}, TelPageSet::GsmControllers, "INTL",
                 PlusSigns::ShowAll, false},
        HintCase{"JeltraInternational", {9, kIntl, false, 0}, TelPageSet::GsmControllers, "INTL",
                 PlusSigns::ShowAll, false},
        HintCase{"JeltraDual", {9, kDual, false, 0}, TelPageSet::GsmControllers,
                 "GENERAL. NATIONAL", PlusSigns::HideAll, false},
        HintCase{"Brelt", {4, kDual, false, 0}, TelPageSet::UserListControllers, "INTL",
                 PlusSigns::ShowAll, false},
        HintCase{"Dunvi", {10, kIntl, false, 0}, TelPageSet::UserListControllers, "INTL",
                 PlusSigns::ShowAll, false},
        HintCase{"Feskal", {13, kDual, false, 0}, TelPageSet::UserListControllers, "INTL",
                 PlusSigns::ShowAll, false},
        HintCase{"Quist", {1, kDual, false, 0}, TelPageSet::Quist, "INTL", PlusSigns::ShowAll,
                 true},
        HintCase{"Tavel", {6, kIntl, false, 0}, TelPageSet::Quist, "INTL", PlusSigns::ShowAll,
                 true},
        HintCase{"Ulmar", {16, kIntl, false, 0}, TelPageSet::Quist, "GENERAL",
                 PlusSigns::HideAll, true},
        HintCase{"Sorvi", {19, kDual, false, 0}, TelPageSet::Quist, "GENERAL",
                 PlusSigns::HideAll, true},
        HintCase{"NoPage", {0, kIntl, false, 0}, TelPageSet::None, "", PlusSigns::Unchanged,
                 false},
        HintCase{"Vesk", {5, kIntl, false, 0}, TelPageSet::None, "", PlusSigns::Unchanged, false},
        HintCase{"Wendo", {8, kIntl, false, 0}, TelPageSet::None, "", PlusSigns::Unchanged, false},
        HintCase{"Zelko", {15, kIntl, false, 0}, TelPageSet::None, "", PlusSigns::Unchanged, false},
        HintCase{"Pelko", {17, kIntl, false, 0}, TelPageSet::None, "", PlusSigns::Unchanged, false},
        HintCase{"Caskor", {18, kIntl, false, 0}, TelPageSet::None, "", PlusSigns::Unchanged,
                 false},
        HintCase{"UnknownCode", {200, kDual, true, 20}, TelPageSet::None, "",
                 PlusSigns::Unchanged, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A default-constructed TelFormatTexts must already hold the English wording. The first two texts
// are compared by their beginning only, the other two in full.
TEST(TelFormatTexts, EnglishDefaultsBeginAndEndAsTheMessagesTableHasThem) {
  const TelFormatTexts english;
  EXPECT_TRUE(english.internationalOnly.startsWith(
      "Only international phone number format is allowed: +[international code][phone number], "
      "e.g."));
  EXPECT_TRUE(english.general.startsWith(
      "Phone numbers must be entered in international format, starting with '+' or '00'"));
  EXPECT_EQ(english.nationalWarning,
            "National phone number format is supported only by specified device firmwares. "
            "Please ensure that You are receiving any SMS response from device!");
  EXPECT_EQ(english.msModeNote,
            "Calling to the preset users in case of alarm is disabled after enabling 'MS Mode "
            "Enabled' parameter.");
}

// A page set as the applier sees it: it records what it was told.
class RecordingPage : public TelFormatPage {
 public:
  // The MS mode is fixed for the life of the page and stands in for the state of its box.
  explicit RecordingPage(bool msMode = false) : msMode_(msMode) {}
  void showTelFormatHint(const QString& text) override { calls << "hint:" + text; }
  void showPlusSigns(PlusSigns which) override {
    // Must be built the same way as in plus() below, or the expected lists no longer match.
    calls << QStringLiteral("plus:%1").arg(static_cast<int>(which));
  }
  void takeNumberColumnHeadingFromLabel() override { calls << "column"; }
  // Not recorded, so calls holds only what changes the page, and tests can compare the whole list.
  bool msModeEnabled() const override { return msMode_; }
  QStringList calls;

 private:
  bool msMode_;
};

QString plus(PlusSigns which) { return QStringLiteral("plus:%1").arg(static_cast<int>(which)); }

// Code 7 belongs to the Panels set, so the controllers page must stay untouched although it is
// attached. The arguments of apply are page code, layout index, option and texts.
TEST(TelFormatPagesApplier, ShowsTheHintOnThePageSetOfThePageCode) {
  RecordingPage panels, controllers;
  TelFormatPages pages;
  pages.attach(TelPageSet::Panels, &panels);
  pages.attach(TelPageSet::GsmControllers, &controllers);

  pages.apply(7, 0, /*dualFormatOption=*/true, markerTexts());
  // The order counts as well: first the hint, then the plus signs.
  EXPECT_EQ(panels.calls, QStringList({"hint:GENERAL. NATIONAL", plus(PlusSigns::HideAll)}));
  pages.apply(7, 0, /*dualFormatOption=*/false, markerTexts());
  // Skips the two entries left by the first apply, as the list is never cleared.
  EXPECT_EQ(panels.calls.mid(2), QStringList({"hint:INTL", plus(PlusSigns::ShowAll)}));
  EXPECT_TRUE(controllers.calls.isEmpty());
}

// apply has no argument for the MS mode: it asks the attached page. Here the page answers true and
// the layout index is 9, so the note appears, and code 14 also sets the column heading.
TEST(TelFormatPagesApplier, TheNorvelMsNoteFollowsThePanelsBox) {
  RecordingPage panels(/*msMode=*/true);
  TelFormatPages pages;
  pages.attach(TelPageSet::Panels, &panels);
  pages.apply(14, 9, false, markerTexts());
  EXPECT_EQ(panels.calls, QStringList({"hint:<> GENERAL\n<> MSNOTE", plus(PlusSigns::HideAll),
                                       "column"}));
}

TEST(TelFormatPagesApplier, PageSetsNotBuiltAndCodesWithoutAHintChangeNothing) {
  RecordingPage quist;
  TelFormatPages pages;
  pages.apply(19, 0, false, markerTexts());  // nothing attached: no crash, nothing shown
  pages.attach(TelPageSet::Quist, &quist);
  // If this were stored, the calls for codes 5 and 0 below, whose page set is None, could reach
  // the page.
  pages.attach(TelPageSet::None, &quist);  // no page set: ignored
  pages.apply(5, 0, false, markerTexts());
  pages.apply(0, 0, false, markerTexts());
  EXPECT_TRUE(quist.calls.isEmpty());
  pages.apply(16, 0, false, markerTexts());
  EXPECT_EQ(quist.calls, QStringList({"hint:GENERAL", plus(PlusSigns::HideAll), "column"}));
  // Detaching takes the page, not the set. The pages are local variables of the test, so
  // TelFormatPages only borrows them, and after detach it must not call this one again: the count
  // stays at 3.
  pages.detach(&quist);
  EXPECT_EQ(pages.page(TelPageSet::Quist), nullptr);
  pages.apply(16, 0, false, markerTexts());
  EXPECT_EQ(quist.calls.size(), 3);
}

}  // namespace

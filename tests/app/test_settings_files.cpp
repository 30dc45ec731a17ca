/*
 * Checks how the tool's two settings files are written and read back, and what the window then
 * shows of them. A settings struct becomes a list of lines, settingsFileContent turns the lines
 * into bytes, and settingsLines with a reader brings them back into a struct. The readers change a
 * struct that already holds values, so the tests choose its starting values with care: a line that
 * is not accepted shows up as a starting value left in place. Tables of single lines pin the
 * parsing rules, and round trips pin writer and reader together. The last tests pass the structs
 * to presentSettings and check the menus, labels and header picture it returns.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "core/settings_files.h"
#include "app/settings_view.h"

using namespace settings;

namespace {

// settingsFileContent fills the bytes through its second argument and returns a value only when it
// refuses a line. The check is an EXPECT, so a refusal marks the calling test as failed but still
// returns whatever bytes there are.
QByteArray fileContent(const QStringList& lines) {
  QByteArray content;
  EXPECT_FALSE(settingsFileContent(lines, content).has_value());
  return content;
}

// The data files of the source tree, which the build lays beside the program.
QByteArray shippedFile(const char* name) {
  // The path starts from this source file, not from the working directory or the build's copies,
  // so the source tree must be present when the test runs.
  const QDir sources = QFileInfo(QStringLiteral(__FILE__)).dir();
  QFile file(sources.filePath(QStringLiteral("../../resources/Resources/") + QString::fromLatin1(name)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// resetSoftwareSetup leaves the date alone, so it is set here by hand. The text "--" is what the
// reader makes of "CDate=no data", which lets this struct match the shipped file in both
// directions.
SoftwareSetup shippedSetup() {
  SoftwareSetup setup;
  resetSoftwareSetup(setup);
  setup.UpdateCheckDate = QStringLiteral("--");
  return setup;
}

// Every res.dat member set away from its default, no two texts alike.
MovraSettings everyMemberChanged() {
  // Starting from the defaults gives the members not set below, such as MovraVersion, the same
  // value here as in a struct that is about to be read into.
  MovraSettings movra = defaultMovraSettings();
  // The value holds an equals sign of its own, so the round trip fails if the reader cuts a line
  // anywhere but at its first one.
  movra.remoteFTPaddress = QStringLiteral("https://mirror.example/a=b/");
  movra.MovraVersionRelease = QStringLiteral("2026/12/21");
  movra.DefaultHeader = false;
  movra.RemoteOn = true;
  movra.RemoteServerIpAddress = QStringLiteral("10.0.0.7");
  movra.HelpOn = false;
  movra.MovraHelpRelease = QStringLiteral("2026/11/30");
  movra.MovraHelpVersion = QStringLiteral("v9.9.9");
  for (int i = 0; i < kLanguages; ++i) {
    // Neighbouring languages get opposite switches, so a value stored one index off is noticed.
    // The names below carry their index for the same reason, and letters outside ASCII to test the
    // encoding.
    movra.MainLang[i] = i % 2 == 1;
    movra.MainLangStr[i] = QStringLiteral("Kalba %1 ąčę").arg(i);
  }
  for (int m = 0; m < kModels; ++m) {
    movra.Dev[m] = m % 3 != 0;
    movra.ModelStr[m] = QStringLiteral("Model %1").arg(m);
  }
  for (int w = 0; w < kWirelessDevices; ++w) movra.WirelessStr[w] = QStringLiteral("RF %1").arg(w);
  for (int t = 0; t < kHelpTables; ++t)
    for (int i = 0; i < kLanguages; ++i) {
      // The switch flips along the languages and also from table to table: table 0 starts with on,
      // table 1 with off. A shift by one in either direction therefore breaks the comparison.
      movra.Help[t].on[i] = (t + i) % 2 == 0;
      // Both indices go into the text, so table 3 and language 2 give \Resources\Help\t3\l2.chm
      // and no two paths agree.
      movra.Help[t].path[i] = QStringLiteral("\\Resources\\Help\\t%1\\l%2.chm").arg(t).arg(i);
    }
  // QString() is a null string, and Qt's comparison treats null and empty as equal, so the struct
  // still compares equal after reading back an empty text.
  movra.Help[3].path[5] = QString();  // a missing text writes and reads as empty
  // The passwords must be digits, because the reader skips a password line that holds anything
  // else and the default would stay.
  movra.DefaultConfigPassword = QStringLiteral("1234");
  movra.DefaultConfigPasswordLong = QStringLiteral("123456");
  movra.DefaultSecondPassword = QStringLiteral("4321");
  movra.DefaultSecondPasswordLong = QStringLiteral("654321");
  movra.DefaultSecondPassHID = QStringLiteral("1111");
  return movra;
}

// The shipped files are what the writer makes of the defaults. To make them again after a
// change of the defaults, run this test with TW_WRITE_DEFAULT_SETTINGS set to resources/Resources.
TEST(SettingsFilesTest, TheShippedFilesAreTheWritersOutputOfTheDefaults) {
  // Both sides of the later comparison are raw bytes, so a change in line order, line ending or
  // encoding fails the test just as a changed value does.
  const QByteArray res = fileContent(movraSettingsLines(defaultMovraSettings()));
  SoftwareSetup setup = shippedSetup();
  // The writer also stores the state of the boxes in the setup it is given, so it needs a named
  // variable that it may change.
  const QByteArray bin = fileContent(softwareSetupLines(setup, SetupBoxes{}, {}));
  // Writing does not end the test. Each QFile closes at the end of its pass through the loop, so
  // when the target is the source tree's folder, the comparisons below already read the new files.
  if (const QByteArray target = qgetenv("TW_WRITE_DEFAULT_SETTINGS"); !target.isEmpty()) {
    for (const auto& [name, content] : {std::pair{"res.dat", res}, std::pair{"bin.dat", bin}}) {
      QFile file(QString::fromLocal8Bit(target) + QStringLiteral("/") + QString::fromLatin1(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(content);
    }
  }
  EXPECT_EQ(shippedFile("res.dat"), res);
  EXPECT_EQ(shippedFile("bin.dat"), bin);
}

TEST(SettingsFilesTest, TheShippedFilesReadBackToTheDefaults) {
  MovraSettings movra = defaultMovraSettings();
  movra.Dev.fill(false);  // proves the file, not the start values, holds them
  movra.MainLangStr.fill(QString());
  // The report tells two outcomes apart: a line that ended the reading early, and lines passed
  // over while reading went on. The shipped file must cause neither.
  const ReadReport report = readMovraSettings(settingsLines(shippedFile("res.dat")), movra);
  EXPECT_FALSE(report.stoppedAt.has_value());
  EXPECT_TRUE(report.skipped.isEmpty());
  EXPECT_EQ(movra, defaultMovraSettings());

  SoftwareSetup setup;
  // The reset keeps this text, so it can turn into "--" only through the file's CDate line.
  setup.UpdateCheckDate = QStringLiteral("stale");
  resetSoftwareSetup(setup);
  readSoftwareSetup(settingsLines(shippedFile("bin.dat")), setup);
  EXPECT_EQ(setup, shippedSetup());
}

// The positions come from runs of 17. After five single lines, Lang fills 5 to 21, LangStr 22 to
// 38, the device switches 39 to 55 and their captions 56 to 72. From 97 on a help table takes 34
// lines, 17 switches and then 17 paths, so 18 tables end at 97 + 18 * 34 - 1 = 708 and the
// passwords begin at 709. One more language or model moves the lines after it, and the numbers
// here must move too.
TEST(SettingsFilesTest, ResDatHoldsItsLinesInTheFileOrder) {
  const QStringList lines = movraSettingsLines(defaultMovraSettings());
  // The 709 lines of the installation settings, then the five default device passwords.
  ASSERT_EQ(lines.size(), 714);
  EXPECT_EQ(lines[0], QStringLiteral("ftp server=https://updates.tunewright.example/tool/"));
  EXPECT_EQ(lines[1], QStringLiteral("release date=2012/09/25"));
  EXPECT_EQ(lines[2], QStringLiteral("header=default"));
  EXPECT_EQ(lines[3], QStringLiteral("remote=off"));
  EXPECT_EQ(lines[5], QStringLiteral("Lang[0]=on"));
  EXPECT_EQ(lines[21], QStringLiteral("Lang[16]=off"));
  EXPECT_EQ(lines[22], QStringLiteral("LangStr[0]=English"));
  EXPECT_EQ(lines[23], QStringLiteral("LangStr[1]=-empty-"));
  EXPECT_EQ(lines[39], QStringLiteral("DevQuist=on"));
  EXPECT_EQ(lines[56], QStringLiteral("DevQuistStr=Quist"));
  // The key and the caption are separate names. The key has to stay as it is when the caption
  // changes, or files already written would lose the entry.
  EXPECT_EQ(lines[57], QStringLiteral("DevUlmarStr=Rasko"));
  EXPECT_EQ(lines[73], QStringLiteral("DevPrevoStr=Prevo"));
  EXPECT_EQ(lines[83], QStringLiteral("DevPrevoRFStr=Gasto"));
  EXPECT_EQ(lines[94], QStringLiteral("helpSection=on"));
  EXPECT_EQ(lines[95], QStringLiteral("help release=2012/06/15"));
  EXPECT_EQ(lines[96], QStringLiteral("help version=v1.3.0"));
  EXPECT_EQ(lines[97], QStringLiteral("helpQuist[0]=on"));
  EXPECT_EQ(lines[114], QStringLiteral("helpQuistStr[0]=\\Resources\\Help\\pir\\Quist_en.chm"));
  EXPECT_EQ(lines[115], QStringLiteral("helpQuistStr[1]="));
  EXPECT_EQ(lines[708], QStringLiteral("helpGenStr[16]="));
  EXPECT_EQ(lines[709], QStringLiteral("config password=8517"));
  EXPECT_EQ(lines[710], QStringLiteral("config password long=851700"));
  EXPECT_EQ(lines[711], QStringLiteral("second password=9638"));
  EXPECT_EQ(lines[712], QStringLiteral("second password long=963800"));
  EXPECT_EQ(lines[713], QStringLiteral("second HID password=8359"));
}

TEST(SettingsFilesTest, EveryResDatMemberSurvivesAWriteAndARead) {
  // The file is the one link between the two structs, so each member that everyMemberChanged sets
  // must have a line that is both written and read. MovraVersion and MovraVer_filename hold the
  // default on both sides, so this test says nothing about storing them.
  const MovraSettings written = everyMemberChanged();
  MovraSettings read = defaultMovraSettings();
  const ReadReport report =
      readMovraSettings(settingsLines(fileContent(movraSettingsLines(written))), read);
  EXPECT_FALSE(report.stoppedAt.has_value());
  EXPECT_EQ(read, written);
}

// The expected values are literals on purpose. The tests of the shipped files take their
// expectation from defaultMovraSettings, so they would follow a changed default once the files are
// made again; this one would not.
TEST(SettingsFilesTest, TheDefaultsHoldTheFactoryPasswordsAndVersion) {
  const MovraSettings movra = defaultMovraSettings();
  EXPECT_EQ(movra.DefaultConfigPassword, QStringLiteral("8517"));
  EXPECT_EQ(movra.DefaultConfigPasswordLong, QStringLiteral("851700"));
  EXPECT_EQ(movra.DefaultSecondPassword, QStringLiteral("9638"));
  EXPECT_EQ(movra.DefaultSecondPasswordLong, QStringLiteral("963800"));
  EXPECT_EQ(movra.DefaultSecondPassHID, QStringLiteral("8359"));
  EXPECT_EQ(movra.MovraVersion, QStringLiteral("v3.0.62"));
  EXPECT_EQ(movra.MovraVer_filename, QStringLiteral("movra_version.txt"));
}

// ---- malformed and edge lines of res.dat

struct ResCase {
  const char* name;
  // Raw bytes let a case choose its own byte order mark and line ends. A QByteArray made from a
  // plain literal stops at the first zero byte, so the UTF-16 case passes its length: 2 bytes of
  // mark and 14 characters of 2 bytes give 30.
  QByteArray content;
  // Judges the struct after the reading, which began from the defaults, so "unchanged" means equal
  // to the defaults.
  std::function<bool(const MovraSettings&)> holds;
  int stoppedAtLine;  // 0: read to the end
  // Counts the lines the report lists as skipped. A line with an unknown key is passed over
  // silently and does not count.
  int skippedLines;
};

// GoogleTest finds this overload by argument type and uses it to name the case in its messages;
// without it the struct would be printed as bytes.
void PrintTo(const ResCase& c, std::ostream* os) { *os << c.name; }

class ResDatLineTest : public ::testing::TestWithParam<ResCase> {};

TEST_P(ResDatLineTest, GivesItsResult) {
  MovraSettings movra = defaultMovraSettings();
  const ReadReport report = readMovraSettings(settingsLines(GetParam().content), movra);
  EXPECT_TRUE(GetParam().holds(movra));
  // Line numbers in the report start at 1, so 0 is free to stand for a reading that reached the
  // end.
  EXPECT_EQ(report.stoppedAt ? report.stoppedAt->line : 0, GetParam().stoppedAtLine);
  EXPECT_EQ(report.skipped.size(), GetParam().skippedLines);
}

const MovraSettings kDefaults = defaultMovraSettings();

// These cases fix three kinds of reaction. Unknown keys are ignored, a known key without a value
// or a password that is not digits is skipped and reported, and an unusable index ends the
// reading. When it ends, the lines before keep their effect and the lines after have none, which
// is why several cases end with DevMavrel=off and expect Mavrel to be still on.
INSTANTIATE_TEST_SUITE_P(
    Lines, ResDatLineTest,
    ::testing::Values(
        ResCase{"UnknownKeyIgnored", "colour=blue\r\nmodem=on\r\nDevQuist off\r\n",
                [](const MovraSettings& m) { return m == kDefaults; }, 0, 0},
        ResCase{"KeysAreCaseSensitive", "devmavrel=off\r\nFTP SERVER=x\r\n",
                [](const MovraSettings& m) { return m == kDefaults; }, 0, 0},
        ResCase{"OnIsTheFirstTwoCharacters", "DevMavrel=onX\r\nDevNorvel=On\r\nDevQuist=\r\n",
                [](const MovraSettings& m) {
                  // Only the first two characters are compared, and with their case: "onX" counts
                  // as on, while "On" and an empty value count as off.
                  return m.Dev[Mavrel] && !m.Dev[Norvel] && !m.Dev[Quist];
                }, 0, 0},
        ResCase{"HeaderIsDefaultOnlyExactly", "header=default \r\n",
                [](const MovraSettings& m) { return !m.DefaultHeader; }, 0, 0},
        ResCase{"ValueKeepsLaterEquals", "ftp server=a=b\r\n",
                [](const MovraSettings& m) { return m.remoteFTPaddress == "a=b"; }, 0, 0},
        ResCase{"EmptyValueStoresEmpty", "remote server=\r\n",
                [](const MovraSettings& m) { return m.RemoteServerIpAddress.isEmpty(); }, 0, 0},
        ResCase{"LaterLineWins", "DevMavrelStr=One\r\nDevMavrelStr=Two\r\n",
                [](const MovraSettings& m) { return m.ModelStr[Mavrel] == "Two"; }, 0, 0},
        ResCase{"LanguageAdded", "Lang[1]=on\r\nLangStr[1]=Lietuvi\xC5\xA1kai\r\nLang[17]=on\r\n",
                [](const MovraSettings& m) {
                  // The indices run from 0 to 16, so Lang[17] is one too many. It is ignored
                  // without a report, unlike helpQuist[17] in a later case, which ends the
                  // reading.
                  return m.MainLang[0] && m.MainLang[1] &&
                         m.MainLangStr[1] == QString::fromUtf8("Lietuviškai") &&
                         m.MainLangStr[0] == "English";
                }, 0, 0},
        ResCase{"IndexWithBlanksAndSign", "Lang[ +3 ]=on\r\n",
                [](const MovraSettings& m) { return m.MainLang[3]; }, 0, 0},
        ResCase{"IndexNotANumberStops", "DevQuist=off\r\nLang[x]=on\r\nDevMavrel=off\r\n",
                [](const MovraSettings& m) { return !m.Dev[Quist] && m.Dev[Mavrel]; }, 2, 0},
        ResCase{"NegativeIndexStops", "LangStr[-1]=x\r\nDevMavrel=off\r\n",
                [](const MovraSettings& m) { return m.Dev[Mavrel]; }, 1, 0},
        ResCase{"IndexBeyond16BitsStops", "Lang[40000]=on\r\n",
                [](const MovraSettings& m) { return m == kDefaults; }, 1, 0},
        ResCase{"BracketNeverClosedStops", "DevQuist=off\r\nhelpMavrel[1=on\r\nDevMavrel=off\r\n",
                [](const MovraSettings& m) { return !m.Dev[Quist] && m.Dev[Mavrel]; }, 2, 0},
        ResCase{"HelpIndexAbove16Stops", "helpQuist[17]=on\r\nDevMavrel=off\r\n",
                [](const MovraSettings& m) { return m.Dev[Mavrel]; }, 1, 0},
        ResCase{"HelpEntrySet", "helpGen[2]=on\r\nhelpGenStr[2]=\\Resources\\Help\\g_lt.chm\r\n",
                [](const MovraSettings& m) {
                  return m.Help[HelpGeneral].on[2] &&
                         m.Help[HelpGeneral].path[2] == "\\Resources\\Help\\g_lt.chm";
                }, 0, 0},
        ResCase{"MissingValueSkippedAndReadingGoesOn", "ftp server\r\nhelpSection\r\nDevMavrel=off\r\n",
                [](const MovraSettings& m) {
                  // A missing equals sign is not the same as an empty value. DevQuist= switches
                  // the device off, but a bare helpSection leaves the help on, as it was.
                  return m.remoteFTPaddress == kDefaults.remoteFTPaddress && m.HelpOn &&
                         !m.Dev[Mavrel];
                }, 0, 2},
        ResCase{"PasswordNotDigitsSkipped", "config password=85;7\r\nsecond password=1234\r\n",
                [](const MovraSettings& m) {
                  // One wrong character rejects the whole password, so the default remains instead
                  // of a shortened one, and the line after it is still read.
                  return m.DefaultConfigPassword == "8517" && m.DefaultSecondPassword == "1234";
                }, 0, 1},
        ResCase{"ByteOrderMarkAndCrLf", "\xEF\xBB\xBF" "DevQuist=off\r\nDevMavrel=off\r\n",
                [](const MovraSettings& m) { return !m.Dev[Quist] && !m.Dev[Mavrel]; }, 0, 0},
        ResCase{"LoneLineFeedsAndCarriageReturns", "DevQuist=off\nDevMavrel=off\rDevNorvel=off",
                [](const MovraSettings& m) {
                  // Reading has to split at a line feed alone, at a carriage return alone, and
                  // accept a last line without any ending.
                  return !m.Dev[Quist] && !m.Dev[Mavrel] && !m.Dev[Norvel];
                }, 0, 0},
        ResCase{"Utf16WithItsByteOrderMark",
                QByteArray("\xFF\xFE" "D\0e\0v\0Q\0u\0i\0s\0t\0=\0o\0f\0f\0\r\0\n\0", 30),
                [](const MovraSettings& m) { return !m.Dev[Quist]; }, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- bin.dat

struct BinCase {
  const char* name;
  // Goes to the reader as the only line of the list, without passing through settingsLines, so
  // these cases test the meaning of a line and not the splitting of a file.
  const char* line;
  std::function<bool(const SoftwareSetup&)> holds;
};

void PrintTo(const BinCase& c, std::ostream* os) { *os << c.name; }

class BinDatLineTest : public ::testing::TestWithParam<BinCase> {};

TEST_P(BinDatLineTest, GivesItsResult) {
  SoftwareSetup setup;
  resetSoftwareSetup(setup);
  readSoftwareSetup({QString::fromUtf8(GetParam().line)}, setup);
  EXPECT_TRUE(GetParam().holds(setup));
}

// Values are matched more strictly here than in res.dat: "on " with a blank does not count as on,
// and "03" is not taken for language 3. A language or display that is not recognised ends up as 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, BinDatLineTest,
    ::testing::Values(
        BinCase{"LastLanguage", "Language=16", [](const SoftwareSetup& s) { return s.ActiveLanguage == 16; }},
        BinCase{"LanguageOutOfRange", "Language=17", [](const SoftwareSetup& s) { return s.ActiveLanguage == 0; }},
        BinCase{"LanguageLeadingZero", "Language=03", [](const SoftwareSetup& s) { return s.ActiveLanguage == 0; }},
        BinCase{"DisplayAdvanced", "Display=advanced", [](const SoftwareSetup& s) { return s.DisplayMode == 1; }},
        BinCase{"DisplayWrongCase", "Display=Advanced", [](const SoftwareSetup& s) { return s.DisplayMode == 0; }},
        BinCase{"SavingOff", "Saving=off", [](const SoftwareSetup& s) { return s.SaveSoftSettings == 0; }},
        BinCase{"OnOnlyExactly", "AutoUpdateCheck=on ", [](const SoftwareSetup& s) { return s.RunAutoUpdateCheck == 0; }},
        BinCase{"NotificationOff", "UpdateNotification=off", [](const SoftwareSetup& s) { return s.UpdateNotificationON == 0; }},
        BinCase{"AdminPanelOn", "AdminPanel=on", [](const SoftwareSetup& s) { return s.AdminPanelON == 1; }},
        BinCase{"DevelopmentOn", "Development=on", [](const SoftwareSetup& s) { return s.DevelopmentON == 1; }},
        BinCase{"PhoneFormatOn", "PhoneFormat=on", [](const SoftwareSetup& s) { return s.PhoneFormatON == 1; }},
        BinCase{"NoDate", "CDate=no data", [](const SoftwareSetup& s) { return s.UpdateCheckDate == "--"; }},
        BinCase{"Date", "CDate=2026.12.21 10:15", [](const SoftwareSetup& s) { return s.UpdateCheckDate == "2026.12.21 10:15"; }},
        BinCase{"EmptyDate", "CDate=", [](const SoftwareSetup& s) { return s.UpdateCheckDate.isEmpty(); }},
        BinCase{"Translation", "TranslationEdition=on", [](const SoftwareSetup& s) { return s.IsTranslationMovraEdition; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The reset is not a complete initialisation. Language 5 goes back to 0, but the phone format and
// the date pass through, so code that needs known values for these two has to set them itself.
TEST(SettingsFilesTest, TheBinDatResetLeavesPhoneFormatAndDate) {
  SoftwareSetup setup;
  setup.PhoneFormatON = 1;
  setup.UpdateCheckDate = QStringLiteral("2026.01.01");
  setup.ActiveLanguage = 5;
  resetSoftwareSetup(setup);
  EXPECT_EQ(setup.PhoneFormatON, 1);
  EXPECT_EQ(setup.UpdateCheckDate, QStringLiteral("2026.01.01"));
  EXPECT_EQ(setup.ActiveLanguage, 0);
}

TEST(SettingsFilesTest, BinDatWithTheSaveBoxCheckedWritesTheCurrentValues) {
  SoftwareSetup setup;
  setup.ActiveLanguage = 3;
  setup.DisplayMode = 1;
  setup.UpdateNotificationON = 0;
  setup.AdminPanelON = 1;
  setup.UpdateCheckDate = QStringLiteral("--");
  // The boxes are, in order, saving, update check and phone format. With saving checked these
  // three lines follow the boxes, and the other lines follow the struct.
  const QStringList lines = softwareSetupLines(setup, SetupBoxes{true, false, true}, {});
  EXPECT_EQ(lines, QStringList({"Language=3", "Display=advanced", "Saving=on", "AutoUpdateCheck=off",
                                "UpdateNotification=off", "CDate=no data", "AdminPanel=on",
                                "Development=off", "PhoneFormat=on"}));
  // The box states are also stored in the setup, so memory and file agree after the writing.
  EXPECT_EQ(setup.RunAutoUpdateCheck, 0);
  EXPECT_EQ(setup.SaveSoftSettings, 1);
}

TEST(SettingsFilesTest, BinDatWithTheSaveBoxUncheckedKeepsTheOldLines) {
  SoftwareSetup setup;
  setup.ActiveLanguage = 9;
  setup.UpdateCheckDate = QStringLiteral("2026.12.21");
  const QStringList previous = {"Language=2", "Language=4", "Display=advanced", "Saving=on",
                                "AutoUpdateCheck=off", "junk", "PhoneFormat=on",
                                "TranslationEdition=on"};
  // With saving unchecked the old lines win over memory and boxes: language 4, the later of the
  // two old lines, is kept although memory holds 9, and PhoneFormat=on stays although its box is
  // unchecked. Saving=off and the current date are the exceptions. A setting without an old line
  // leaves an empty line in its place, and "junk" is dropped.
  const QStringList lines = softwareSetupLines(setup, SetupBoxes{false, true, false}, previous);
  EXPECT_EQ(lines, QStringList({"Language=4", "Display=advanced", "Saving=off", "AutoUpdateCheck=off",
                                "", "CDate=2026.12.21", "", "", "PhoneFormat=on",
                                "TranslationEdition=on"}));
  EXPECT_EQ(setup.SaveSoftSettings, 0);
  // The flag was not set here beforehand; the writer took it over from the old TranslationEdition
  // line.
  EXPECT_TRUE(setup.IsTranslationMovraEdition);
}

// Without old lines to keep, seven of the nine places stay empty and only the saving switch and
// the date carry text.
TEST(SettingsFilesTest, BinDatWithTheSaveBoxUncheckedAndNoOldFile) {
  SoftwareSetup setup;
  const QStringList lines = softwareSetupLines(setup, SetupBoxes{false, true, true}, {});
  EXPECT_EQ(lines, QStringList({"", "", "Saving=off", "", "", "CDate=", "", "", ""}));
  SoftwareSetup read;
  // The starting text shows that "CDate=" with nothing after it really clears the date, and that
  // the empty lines around it do not disturb the reader.
  read.UpdateCheckDate = QStringLiteral("x");
  readSoftwareSetup(settingsLines(fileContent(lines)), read);
  EXPECT_TRUE(read.UpdateCheckDate.isEmpty());
}

// ---- bin.dat written and read back

// The Setup page's boxes as the window shows them for these preferences.
SetupBoxes boxesShowing(const SoftwareSetup& setup) {
  // The order must match the members of SetupBoxes: saving, update check, phone format. Swapping
  // two of them would still compile, since all three are bool.
  return {setup.SaveSoftSettings != 0, setup.RunAutoUpdateCheck != 0, setup.PhoneFormatON != 0};
}

// What the reader starts from at the next start: the reset values, and a phone format and date
// the reset leaves, each unlike the one written, so that only the file can bring them back.
SoftwareSetup staleSetupAgainst(const SoftwareSetup& written) {
  SoftwareSetup stale;
  stale.PhoneFormatON = written.PhoneFormatON ? 0 : 1;
  stale.UpdateCheckDate = QStringLiteral("stale");
  resetSoftwareSetup(stale);
  return stale;
}

// The setup is taken by value because the writer changes the one it gets; the caller can then
// still compare the result with its own unchanged struct.
SoftwareSetup writtenAndReadBack(SoftwareSetup setup, const SetupBoxes& boxes,
                                 const QStringList& previousLines = {}) {
  SoftwareSetup read = staleSetupAgainst(setup);
  const QByteArray content = fileContent(softwareSetupLines(setup, boxes, previousLines));
  readSoftwareSetup(settingsLines(content), read);
  return read;
}

struct SetupCase {
  const char* name;
  SoftwareSetup setup;  // the preferences in memory at closing, the save box checked
};

void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }

// The change runs last, so a case can also replace the date set here, as the one that clears it
// does.
SetupCase setupCase(const char* name, std::function<void(SoftwareSetup&)> change) {
  SoftwareSetup setup;
  setup.UpdateCheckDate = QStringLiteral("--");
  change(setup);
  return {name, setup};
}

class BinDatRoundTripTest : public ::testing::TestWithParam<SetupCase> {};

TEST_P(BinDatRoundTripTest, TheNextStartReadsThePreferencesWritten) {
  const SoftwareSetup& written = GetParam().setup;
  // The boxes have to be derived from the same struct. The writer takes three preferences from
  // them, so any other boxes would put values into the file that differ from the expected ones.
  EXPECT_EQ(writtenAndReadBack(written, boxesShowing(written)), written);
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, BinDatRoundTripTest,
    ::testing::Values(
        setupCase("EveryPreferenceAwayFromItsDefault",
                  [](SoftwareSetup& s) {
                    s.ActiveLanguage = 16;
                    s.DisplayMode = 1;
                    s.RunAutoUpdateCheck = 0;
                    s.UpdateNotificationON = 0;
                    s.AdminPanelON = 1;
                    s.DevelopmentON = 1;
                    s.PhoneFormatON = 1;
                    s.UpdateCheckDate = QStringLiteral("2026.12.21 10:15");
                    s.IsTranslationMovraEdition = true;
                  }),
        setupCase("SecondLanguageWithTheUsualBoxes",
                  [](SoftwareSetup& s) {
                    s.ActiveLanguage = 1;
                    s.DisplayMode = 0;
                    s.RunAutoUpdateCheck = 1;
                    s.PhoneFormatON = 0;
                  }),
        setupCase("ADateInTheLanguagesOwnWords",
                  [](SoftwareSetup& s) {
                    s.ActiveLanguage = 10;
                    s.DisplayMode = 1;
                    // The date is kept as free text and not parsed, so words, blanks and letters
                    // outside ASCII must come back unchanged.
                    s.UpdateCheckDate = QString::fromUtf8("2026 m. gruodžio 21 d. 10:15");
                  }),
        setupCase("NoUpdateCheckEverRan",
                  [](SoftwareSetup& s) {
                    s.ActiveLanguage = 5;
                    // An empty date is written as "CDate=" and stays empty, whereas "--" is
                    // written as "no data"; the two must not merge on the way.
                    s.UpdateCheckDate.clear();
                  })),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFilesTest, WithTheSaveBoxUncheckedTheNextStartHasTheEarlierPreferences) {
  SoftwareSetup earlier;
  earlier.ActiveLanguage = 12;
  earlier.DisplayMode = 1;
  earlier.RunAutoUpdateCheck = 0;
  earlier.UpdateNotificationON = 0;
  earlier.DevelopmentON = 1;
  earlier.PhoneFormatON = 1;
  earlier.UpdateCheckDate = QStringLiteral("2026.11.02 08:00");
  // The writer stores box states in its argument, so it works on a copy and the earlier
  // preferences stay untouched for the expectation below.
  SoftwareSetup copy = earlier;
  const QStringList earlierFile = softwareSetupLines(copy, boxesShowing(earlier), {});

  // This session: the user changed the language and display, unchecked the save box, and an
  // update check ran.
  SoftwareSetup session = earlier;
  session.ActiveLanguage = 3;
  session.DisplayMode = 0;
  session.UpdateCheckDate = QStringLiteral("2026.12.21 10:15");
  // The update check and phone format boxes are the opposite of the earlier values 0 and 1, so the
  // test fails if the writer takes either from the boxes instead of the old file.
  const SetupBoxes unchecked{false, true, false};

  // Just two things of this session reach the next start: saving is off, and the date of the
  // update check is the new one.
  SoftwareSetup expected = earlier;
  expected.SaveSoftSettings = 0;
  expected.UpdateCheckDate = session.UpdateCheckDate;
  EXPECT_EQ(writtenAndReadBack(session, unchecked, settingsLines(fileContent(earlierFile))),
            expected);
}

TEST(SettingsFilesTest, AValueWithALineBreakIsRefusedAndLinesEndInCrLf) {
  QByteArray content;
  ASSERT_FALSE(settingsFileContent({"a=1", "b=2"}, content).has_value());
  EXPECT_EQ(content, QByteArray("a=1\r\nb=2\r\n"));
  // A break inside a value would come back as the end of its line: "ftp server=x\ny" would be read
  // as two lines. A break at the very end is refused as well.
  for (const char* broken : {"ftp server=x\ny", "ftp server=x\r"}) {
    const auto refused = settingsFileContent({"a=1", QString::fromLatin1(broken)}, content);
    ASSERT_TRUE(refused.has_value()) << broken;
    // The refusal counts lines from 1 and its message contains the key, so the entry at fault can
    // be found.
    EXPECT_EQ(refused->line, 2);
    EXPECT_TRUE(refused->message.contains("ftp server"));
  }
}

// ---- what the window shows of the settings

struct SeparatorCase {
  const char* name;
  std::vector<Model> shown;
  std::array<bool, kDeviceMenuSeparators> separators;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }

class SeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

// The devices are all switched off first, so the separators depend on nothing but the models the
// case names.
TEST_P(SeparatorTest, FollowTheGroupsShown) {
  MovraSettings movra = defaultMovraSettings();
  movra.Dev.fill(false);
  for (Model model : GetParam().shown) movra.Dev[model] = true;
  const auto shown = presentSettings(movra, SoftwareSetup{}, SettingsTexts{}, {}, false);
  EXPECT_EQ(shown.separators, GetParam().separators);
  for (int m = 0; m < kModels; ++m) EXPECT_EQ(shown.devices[m].visible, movra.Dev[m]);
}

// A separator depends on the combination and not on a single model: Mavrel has none beside Pelko,
// but together with Quist it brings the first two.
INSTANTIATE_TEST_SUITE_P(
    Groups, SeparatorTest,
    ::testing::Values(
        SeparatorCase{"OneGroupAndPelko", {Mavrel, Pelko}, {false, false, false, false, false}},
        SeparatorCase{"PirAndPanels", {Quist, Mavrel}, {true, true, false, false, false}},
        SeparatorCase{"ControllersAndCommunicators", {Kembro, Feskal, Zelko}, {false, false, true, true, true}},
        SeparatorCase{"Nothing", {}, {false, false, false, false, false}},
        SeparatorCase{"Everything",
                      {Quist, Ulmar, Sorvi, Lumsey, Mavrel, Norvel, Gaveth, Jeltra, Kembro, Brelt,
                       Dunvi, Feskal, Vesk, Wendo, Zelko, Pelko, Caskor},
                      {true, true, true, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsPresentationTest, ShowsLanguagesDisplayVersionsAndBoxes) {
  MovraSettings movra = defaultMovraSettings();
  movra.MainLang[1] = true;
  movra.MainLangStr[1] = QStringLiteral("Lietuviškai");
  movra.ModelStr[Ulmar] = QStringLiteral("Rasko II");
  movra.Help[Caskor].on[0] = false;
  SoftwareSetup setup;
  setup.ActiveLanguage = 1;
  setup.DisplayMode = 1;
  setup.SaveSoftSettings = 0;
  setup.PhoneFormatON = 1;
  setup.UpdateCheckDate = QStringLiteral("--");
  // The last argument comes back as hideRemoteConnection; the second call below passes false and
  // expects false.
  const auto shown = presentSettings(movra, setup, SettingsTexts{}, {}, true);
  // The parts of a MenuEntry are visible, caption and checked. English is visible but not checked,
  // because the active language is 1.
  EXPECT_EQ(shown.languages[0], (MenuEntry{true, "English", false}));
  EXPECT_EQ(shown.languages[1], (MenuEntry{true, "Lietuviškai", true}));
  EXPECT_FALSE(shown.languages[2].visible);
  EXPECT_EQ(shown.devices[Ulmar].caption, QStringLiteral("Rasko II"));
  EXPECT_TRUE(shown.advancedDisplay);
  EXPECT_EQ(shown.displayComboText, QStringLiteral("Advanced Mode"));
  EXPECT_EQ(shown.displayButtonCaption, QStringLiteral("Display: Advanced Mode"));
  EXPECT_FALSE(shown.boxes.saveSettings);
  EXPECT_TRUE(shown.boxes.updateCheck);
  EXPECT_TRUE(shown.boxes.phoneFormat);
  EXPECT_EQ(shown.versionLabel, QStringLiteral("v3.0.62 (released 2012/09/25)"));
  EXPECT_EQ(shown.lastCheckLabel, QStringLiteral("--"));
  EXPECT_EQ(shown.helpVersionLabel, QStringLiteral("v1.3.0 (released 2012/06/15)"));
  EXPECT_TRUE(shown.helpVisible);
  EXPECT_TRUE(shown.hideRemoteConnection);
  // presentSettings also changes the settings it is given: this switch was turned off above and is
  // on after the call. Callers therefore need a struct that may be modified.
  EXPECT_TRUE(movra.Help[Caskor].on[0]);

  // 17 lies beyond the last language index, 16, so no language entry may be checked.
  setup.ActiveLanguage = 17;
  movra.HelpOn = false;
  const auto second = presentSettings(movra, setup, SettingsTexts{}, {}, false);
  for (const MenuEntry& entry : second.languages) EXPECT_FALSE(entry.checked);
  EXPECT_FALSE(second.helpVisible);
  EXPECT_EQ(second.helpVersionLabel, QStringLiteral("-not released-"));
  EXPECT_FALSE(second.hideRemoteConnection);
}

TEST(SettingsPresentationTest, TheHeaderPictureFollowsTheSettingAndTheFile) {
  MovraSettings movra = defaultMovraSettings();
  // The lambda holds the settings by reference, so the calls after the change of DefaultHeader see
  // the new value.
  const auto present = [&](const QString& picture) {
    return presentSettings(movra, SoftwareSetup{}, SettingsTexts{}, picture, false);
  };
  // The default header wins even when a picture is at hand. With it switched off, a picture path
  // is used, and without a path the header stays as it is.
  EXPECT_EQ(present("/p/home.jpg").header, SettingsPresentation::Header::BuiltIn);
  movra.DefaultHeader = false;
  const auto withFile = present("/p/home.jpg");
  EXPECT_EQ(withFile.header, SettingsPresentation::Header::PictureFile);
  EXPECT_EQ(withFile.headerPicture, QStringLiteral("/p/home.jpg"));
  EXPECT_EQ(present({}).header, SettingsPresentation::Header::Unchanged);
}

}  // namespace

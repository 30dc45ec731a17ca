// The views as plain functions: what each answer shows, in the C locale and in a comma locale,
// and what bad answers show.
#include <gtest/gtest.h>

#include <QLocale>

#include "diagnostics/diagnostic_session_fixture.h"

namespace {

using Items = std::vector<DiagnosticValue>;
using C = ViewColour;

// Both callbacks hand the text back as it is, bytes as Latin-1 and keys as themselves. The
// expected texts in the cases are therefore the keys, without translation.
DiagnosticViewContext context() {
  return {[](const QByteArray& name) { return QString::fromLatin1(name); },
          [](const char* key) { return QString::fromLatin1(key); }};
}

// One answer and the single row it is checked on. Availability and types are the contents of other
// objects' answers, which the session would look up and which are given here directly.
struct ViewCase {
  const char* name;
  uint16_t code;
  Items items;
  // A false flag turns the value into "--", whatever the items hold.
  std::vector<bool> availability;
  // Kinds of the outputs, one per output. For 0x0F01 kind 34 has a value to show, while kind 1
  // gives "--" even with a well-formed item.
  std::vector<int8_t> types;
  std::size_t row;
  const char* text;
  ViewColour colour;
};

// Builds a new view for each call, so no text, colour or visibility of an earlier answer can leak
// into a case. Text and colour of the case are not used here, which is why later tests leave them
// blank.
DiagnosticViewState shown(const ViewCase& c) {
  // The result is dereferenced below without a check, so a case may only use codes that the
  // catalogue knows.
  const DiagnosticCatalogueRow* row = DiagnosticCatalogueRowOf(c.code);
  DiagnosticViewState view = NewDiagnosticView(*row, 735);
  ApplyDiagnosticAnswer(*row, view, {c.items, c.availability, c.types, AnswerRead}, context());
  return view;
}

class DiagnosticViewTexts : public DiagnosticSessionTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(DiagnosticViewTexts, ShowTheirAnswer) {
  const ViewCase& c = GetParam();
  const DiagnosticViewState view = shown(c);
  // Some views make as many rows as the answer needs, so a wrong count must end the case here
  // before the index below goes out of range.
  ASSERT_LT(c.row, view.rows.size());
  EXPECT_EQ(view.rows[c.row].text, QString::fromUtf8(c.text));
  EXPECT_EQ(view.rows[c.row].colour, c.colour);
  EXPECT_TRUE(view.rows[c.row].visible);
}

// One flag covers the first item only. That is enough for the gated cases, which show one value or
// one zone or output.
const std::vector<bool> yes{true};
const std::vector<bool> no{false};

// Integers are scaled: 13650 is 13.650 V, 215 is 21.5 oC. Negative temperatures travel as
// unsigned, so uint32_t(-15) must come back as -1.5 and not as a huge number. Faults are bits: 3
// gives two lines. Bus devices come in pairs, and pair i, from 0, has its heading in row 3i + 2
// and its name in row 3i + 3. With the first pair 0, 0 absent, pair 2 has its heading in row 8 and
// reads "Device No.2", since only present devices are counted. Test names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Views, DiagnosticViewTexts,
    ::testing::Values(
        ViewCase{"BatteryConnected", 0x0101, {Bool(true)}, yes, {}, 1, "CONNECTED", C::Good},
        ViewCase{"BatteryNotConnected", 0x0101, {Bool(false)}, yes, {}, 1, "NOT CONNECTED", C::Alarm},
        ViewCase{"BooleanOfTwoItems", 0x0101, {Bool(true), Bool(true)}, yes, {}, 1, "-unknown format-", C::Alarm},
        ViewCase{"GatedBoolean", 0x0302, {Bool(true)}, no, {}, 1, "--", C::Normal},
        ViewCase{"SirenInvertedFalse", 0x0302, {Bool(false)}, yes, {}, 1, "Active", C::Good},
        ViewCase{"SirenInvertedTrue", 0x0302, {Bool(true)}, yes, {}, 1, "Not Active", C::Alarm},
        ViewCase{"BatteryVoltage", 0x0104, {Int(13650)}, yes, {}, 1, "13.650 V", C::Normal},
        ViewCase{"GatedVoltage", 0x0104, {Int(13650)}, no, {}, 1, "--", C::Normal},
        ViewCase{"VoltageOfWrongTag", 0x0104, {Bool(true)}, yes, {}, 1, "-unknown format-", C::Alarm},
        ViewCase{"GsmLevel", 0x0701, {Int(23)}, yes, {}, 1, "23 %", C::Normal},
        ViewCase{"SimNumberWithoutUnit", 0x0703, {Int(2)}, yes, {}, 1, "2 ", C::Normal},
        ViewCase{"GprsNotAttached", 0x0B01, {Int(0)}, yes, {}, 1, "Not Attached", C::Normal},
        ViewCase{"GprsAttached", 0x0B01, {Int(5)}, yes, {}, 1, "Attached", C::Normal},
        ViewCase{"Resistance", 0x0102, {Float(123.456f)}, yes, {}, 1, "123.46 mOhm", C::Normal},
        ViewCase{"EmptyOperator", 0x0702, {Octets("")}, yes, {}, 1, "--", C::Normal},
        ViewCase{"NameOf200Bytes", 0x0702, {Octets(QByteArray(200, 'A'))}, yes, {}, 1,
                 "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
                 C::Normal},
        ViewCase{"TwoTroubles", 0x0901, {Int(3)}, yes, {}, 1, "* Main Power Loss.\n* Low Battery.\n", C::Normal},
        ViewCase{"NoTroubles", 0x0901, {Int(0)}, yes, {}, 1, "No Faults detected.", C::Normal},
        ViewCase{"TroubleNameLine", 0x0901, {Int(0)}, yes, {}, 0, "Partition 1 Troubles: ", C::Normal},
        ViewCase{"AlarmKindFiveIsNoAlarm", 0x0803, {Int(1), Int(5)}, yes, {}, 1, "No Alarm", C::Good},
        ViewCase{"FireAlarm", 0x0803, {Int(1), Int(0)}, yes, {}, 1, "ALARM (Fire)", C::Alarm},
        ViewCase{"AlarmOfWrongTag", 0x0803, {Int(1), Bool(true)}, yes, {}, 1, "-unknown format-", C::Alarm},
        ViewCase{"DelaySeconds", 0x0802, {Int(30)}, yes, {}, 1, "30 sec.", C::Normal},
        ViewCase{"SocketNotConnected", 0x0B03, {Int(1)}, yes, {}, 1, "Not Connected", C::Normal},
        ViewCase{"SocketName", 0x0B03, {Int(0)}, yes, {}, 0, "Socket 1 State:", C::Normal},
        ViewCase{"NoTemperatureSensor", 0x0601, {Int(uint32_t(-850))}, yes, {}, 0,
                 "No Temperature sensor is added.", C::Normal},
        ViewCase{"Temperature", 0x0601, {Int(215)}, yes, {}, 2, "21.5 oC", C::Normal},
        ViewCase{"NegativeTemperature", 0x0601, {Int(uint32_t(-15))}, yes, {}, 2, "-1.5 oC", C::Normal},
        ViewCase{"BusWiltra", 0x0C01, {Int(0), Int(0), Int(6), Int(1), Int(12), Int(3)}, yes, {}, 6,
                 "Wiltra (#1)", C::Normal},
        ViewCase{"BusNumberingSkipsAbsent", 0x0C01, {Int(0), Int(0), Int(6), Int(1), Int(12), Int(3)}, yes,
                 {}, 8, "Device No.2:", C::Normal},
        ViewCase{"BusSivetra", 0x0C01, {Int(0), Int(0), Int(6), Int(1), Int(12), Int(3)}, yes, {}, 9,
                 "Sivetra", C::Normal},
        ViewCase{"NoBusDevice", 0x0C01, {Int(0), Int(0)}, yes, {}, 0, "No device is currently connected.",
                 C::Normal},
        ViewCase{"BusUnknownId", 0x0C01, {Int(40), Int(1)}, yes, {}, 3, "Unknown. ID:40", C::Alarm},
        ViewCase{"SivetTransfer", 0x0A01, {Int(6), Bool(false)}, yes, {}, 1, "Sivet Transfer", C::Normal},
        ViewCase{"TransferOk", 0x0A01, {Int(6), Bool(false)}, yes, {}, 3, "OK", C::Good},
        ViewCase{"TransferOfThreeItems", 0x0A01, {Int(6), Bool(false), Int(1)}, yes, {}, 1, "-unknown format-",
                 C::Alarm},
        ViewCase{"PartitionDisarmed", 0x0801, {Int(1), Octets("Home"), Int(2)}, yes, {}, 4, "DISARMED", C::Good},
        ViewCase{"PartitionName", 0x0801, {Int(1), Octets("Home"), Int(2)}, yes, {}, 3, "Home", C::Normal},
        ViewCase{"PartitionMode", 0x0801, {Int(1), Octets("Home"), Int(2)}, yes, {}, 5, "by keyboard", C::Normal},
        ViewCase{"PartitionNameOfWrongTag", 0x0801, {Int(2), Int(0), Int(2)}, yes, {}, 3, "-unknown format-",
                 C::Alarm},
        ViewCase{"KeypadMissing", 0x0D01, {Int(0), Int(2)}, yes, {}, 3, "N/A", C::Alarm},
        ViewCase{"KeypadPartition", 0x0D01, {Int(2), Int(2)}, yes, {}, 4, "Partition 2", C::Normal},
        ViewCase{"OutputCurrent", 0x0F02, {Int(1500)}, yes, {34}, 1, "1.500 A", C::Normal},
        ViewCase{"OutputVoltageZero", 0x0F01, {Int(0)}, yes, {34}, 1, "0 V", C::Alarm},
        ViewCase{"OutputWithoutValue", 0x0F01, {Int(5)}, yes, {1}, 1, "--", C::Normal},
        ViewCase{"OutputFaultUnknown", 0x0F04, {Int(7)}, yes, {34}, 1, " (Unknown)", C::Alarm},
        ViewCase{"OutputFaultRelay", 0x0F04, {Int(3)}, yes, {34}, 1, "Relay Fault", C::Normal},
        ViewCase{"ZoneAlarm", 0x0501, {Bool(true)}, yes, {}, 1, "ALARM", C::Alarm},
        ViewCase{"ZoneRestore", 0x0501, {Bool(false)}, yes, {}, 1, "RESTORE", C::Good},
        ViewCase{"ZoneNumber", 0x0504, {Bool(true)}, yes, {}, 1, "Z1:", C::Normal},
        ViewCase{"NumberOfWrongTag", 0x0504, {Int(1)}, yes, {}, 1, "-unknown format-", C::Alarm}),
    [](const auto& info) { return std::string(info.param.name); });

// The default locale is set before the views are built, since QLocale objects pick it up when they
// are constructed. A number formatted in the C locale would keep its point and fail here.
TEST_F(DiagnosticSessionTest, NumbersFollowTheUsersDecimalSeparator) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(shown({"", 0x0104, {Int(13650)}, yes, {}, 1, "", C::Normal}).rows[1].text, "13,650 V");
  EXPECT_EQ(shown({"", 0x0601, {Int(215)}, yes, {}, 2, "", C::Normal}).rows[2].text, "21,5 oC");
  // German formatting would normally group the thousands as 1.234,50. The value must be formatted
  // without the group separator while keeping the decimal comma.
  EXPECT_EQ(shown({"", 0x0102, {Float(1234.5f)}, yes, {}, 1, "", C::Normal}).rows[1].text, "1234,50 mOhm")
      << "no group separator";
}

// Two sizes that depend on the answer: the height of a text label and the number of records in a
// list.
TEST_F(DiagnosticSessionTest, TroubleLinesGrowTheirLabelAndPartitionListsCountWholeRecords) {
  const DiagnosticViewState troubles = shown({"", 0x0901, {Int(3)}, yes, {}, 1, "", C::Normal});
  // Bits 0 and 1 of the value 3 give two lines of text. With a fixed height the second fault would
  // be cut off.
  EXPECT_EQ(troubles.rows[1].geometry.height(), 42);
  // A partition takes three values: number, name, state. Seven values are two whole records and
  // one left over, 7 / 3 = 2, and the leftover must not open a third row set.
  for (std::size_t values : {6u, 7u}) {
    Items items;
    // The name is the middle value of a record, at i = 1, 4, and so on, and has to carry the octet
    // tag. A wrong tag would show the format error in its place.
    for (std::size_t i = 0; i < values; ++i) items.push_back(i % 3 == 1 ? Octets("P") : Int(1));
    const DiagnosticViewState view = shown({"", 0x0801, items, yes, {}, 0, "", C::Normal});
    int partitions = 0;
    // Rows 0 to 2 come before the records, so the first row of partition p, counted from 0, is 3 +
    // 3p. Stepping by three counts each partition once.
    for (std::size_t r = 3; r < view.rows.size(); r += 3) partitions += view.rows[r].visible;
    EXPECT_EQ(partitions, 2) << values << " values";
  }
}

// 0x0103 is listed after 0x0102 and so becomes the method behind its Refresh button; listed before
// it, there would be no button. The button stays off from the click until a usable result is
// there.
TEST_F(DiagnosticSessionTest, TheRefreshButtonWaitsForAWellFormedMethodAnswer) {
  session().DiagnosticParser(ObjectList({0x0101, 0x0102, 0x0103}));
  // 0x0101 is the battery gate. Without this answer the resistance would show "--" and the button
  // would stay hidden.
  session().DiagnosticParser(Answer(0x0101, AnswerRead, {Bool(true)}));
  session().DiagnosticParser(Answer(0x0102, AnswerRead, {Float(1.0f)}));
  EXPECT_TRUE(session().SectionsArray()[1].view.rows[2].visible);
  // Takes the index of the entry, not a code, and returns the method to call. Entry 1 is 0x0102,
  // as 0x0101 comes first in the list.
  EXPECT_EQ(session().methodClicked(1), 0x0103u);
  EXPECT_FALSE(session().SectionsArray()[1].view.rows[2].enabled);
  // The method's result has the wrong tag. It replaces the shown value with the format error, but
  // does not count as the end of the measurement.
  session().DiagnosticParser(Answer(0x0103, AnswerMethod, {Int(1)}));
  EXPECT_EQ(value(1).text, "-unknown format-");
  EXPECT_FALSE(session().SectionsArray()[1].view.rows[2].enabled);
  // The answer carries the code of the method, yet its value goes to the entry of 0x0102, since
  // 0x0103 has no entry of its own.
  session().DiagnosticParser(Answer(0x0103, AnswerMethod, {Float(2.5f)}));
  EXPECT_EQ(value(1).text, "2.50 mOhm");
  EXPECT_TRUE(session().SectionsArray()[1].view.rows[2].enabled);
}

// The three answers are a good one, one with an item too many, and one for a code that has only a
// tree node. The bad ones must not disturb the good value read before them.
TEST_F(DiagnosticSessionTest, BadAnswersChangeOnlyTheirOwnValue) {
  session().DiagnosticParser(ObjectList({0x0701, 0x0703, 0x4321}));
  session().DiagnosticParser(Answer(0x0701, AnswerRead, {Int(23)}));
  session().DiagnosticParser(Answer(0x0703, AnswerRead, {Int(1), Int(2)}));
  session().DiagnosticParser(Answer(0x4321, AnswerRead, {Int(1)}));  // no entry: nothing changes
  EXPECT_EQ(value(0).text, "23 %");
  EXPECT_EQ(value(1).text, "-unknown format-");
  // The node's text still shows the code in decimal, 0x4321 = 17185, so the answer did not rename
  // or remove it.
  EXPECT_EQ(session().TreeList().back().text, "Unknown: 17185");
}

}  // namespace

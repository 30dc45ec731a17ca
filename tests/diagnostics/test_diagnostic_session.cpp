// The diagnostic window's logic: the tree, the gates, the value area's layout and the polling
// cycle, driven by answers as the routing hands them over.
#include "diagnostics/diagnostic_session_fixture.h"

namespace {

using Codes = std::vector<uint32_t>;

// A node appears where its first code stands in the device's list, and later codes of the same
// section join it. 0x0104 comes after 0x1234 here and still lands under Power Supply. The code
// without a catalogue entry gets a top-level node of its own, with the number in decimal: 0x1234
// is 4660.
TEST_F(DiagnosticSessionTest, TheTreeKeepsSectionAndGroupAsDataAndNamesUnknownCodes) {
  session().DiagnosticParser(ObjectList({0x0103, 0x0102, 0x0701, 0x1234, 0x0104, 0x0403}));
  const auto& tree = session().TreeList();
  ASSERT_EQ(tree.size(), 4u);
  EXPECT_EQ(tree[0].text, "Power Supply");
  EXPECT_EQ(tree[0].section, 7);
  ASSERT_EQ(tree[0].children.size(), 1u) << "0x0102 and 0x0104 share their group's node";
  EXPECT_EQ(tree[0].children[0].group, 8);
  EXPECT_EQ(tree[1].text, "System Status");
  EXPECT_EQ(tree[2].text, "Unknown: 4660");
  EXPECT_EQ(tree[2].unknownCode, 0x1234u);
  EXPECT_EQ(tree[3].text, "PGM Outputs");
  EXPECT_TRUE(tree[3].children.empty());
  // 0x0103 came before 0x0102: no method button; 0x0403 has an entry without a view.
  const auto& entries = session().SectionsArray();
  // Six listed codes leave four entries, in list order: 0x0102, 0x0701, 0x0104, 0x0403. The method
  // 0x0103 and the unknown 0x1234 get a place in neither the entries nor the read queue.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].view.methodCode, 0u);
  EXPECT_EQ(entries[3].code, 0x0403u);
  EXPECT_TRUE(entries[3].view.rows.empty());
  // The first cycle reads every entry in the device's order, one at a time.
  EXPECT_EQ(sent, (Codes{0x0102}));
  // Four entries less the read already sent. The queue holds only what is still to be asked, so
  // the next answer or timeout has to take the following code from it.
  EXPECT_EQ(session().RequestList().size(), 3u);
}

// A gate is another object whose answer decides whether a value may be shown. It is searched for
// when the answer is applied, so the order of the device's list must not matter.
TEST_F(DiagnosticSessionTest, GatesAreLookedUpWhenEachAnswerIsApplied) {
  // No battery gate listed: the resistance shows "--".
  session().DiagnosticParser(ObjectList({0x0102, 0x0103}));
  // The answer is well formed and would read 123.46 mOhm with an open gate, so the "--" below
  // comes from the missing gate 0x0101 and not from the data.
  session().DiagnosticParser(Answer(0x0102, AnswerRead, {Float(123.456f)}));
  EXPECT_EQ(value(0).text, "--");
  EXPECT_FALSE(session().SectionsArray()[0].view.rows[2].visible) << "the Refresh button follows";

  // 0x0402 listed after 0x0401 still gates the output states.
  session().DiagnosticParser(ObjectList({0x0401, 0x0402}));
  // The availability answer is fed before the states it gates. It must be kept by the session,
  // because the 0x0401 answer that follows carries states only.
  session().DiagnosticParser(Answer(0x0402, AnswerRead, {Bool(true), Bool(false), Bool(true)}));
  session().DiagnosticParser(Answer(0x0401, AnswerRead, {Bool(true), Bool(false), Bool(false)}));
  // A new object list replaces the entries, so index 0 is now 0x0401. The state of output k,
  // counted from 0, sits in row 2k + 1: rows 1, 3 and 5 for outputs 1 to 3.
  const auto& outputs = session().SectionsArray()[0].view.rows;
  EXPECT_TRUE(outputs[1].visible);
  EXPECT_EQ(outputs[1].text, "ON");
  EXPECT_FALSE(outputs[3].visible) << "output 2 does not exist";
  EXPECT_TRUE(outputs[5].visible);
  EXPECT_EQ(outputs[5].geometry.y(), 28 + 23) << "rows of absent outputs take no line";

  // Kind answers reach the number list and keep its texts on the next availability answer.
  session().DiagnosticParser(Answer(0x0403, AnswerRead, {Octets(QByteArray("\x01\x00\x22", 3))}));
  // The kinds arrive as one byte per output, and 0x0403 was not even listed. The answer above
  // passes its length, 3, because its second byte is zero and a plain C string would end there.
  const auto& numbers = session().SectionsArray()[1].view.rows;
  EXPECT_EQ(numbers[1].text, "C1 (On Board):");
  EXPECT_EQ(numbers[3].text, "C3 (Opran):");
  // Availability rebuilds the number list. If it wrote bare numbers, the kinds would vanish until
  // 0x0403 was answered again.
  session().DiagnosticParser(Answer(0x0402, AnswerRead, {Bool(true), Bool(false), Bool(true)}));
  EXPECT_EQ(session().SectionsArray()[1].view.rows[3].text, "C3 (Opran):");
}

// Entries start 35 below their group's title and follow in steps of 23: 35, 58, 81. The second
// title stands at 122, so its group starts at 122 + 35 = 157 and goes on at 180.
TEST_F(DiagnosticSessionTest, ThePowerSupplySectionIsLaidOutUnderTwoTitles) {
  session().DiagnosticParser(ObjectList({0x0101, 0x0102, 0x0104, 0x0201, 0x0202}));
  // A section node has no group, which is written as -1. The selection then takes in groups 8 and
  // 9 together.
  session().select({DiagnosticSelection::Section, 7, -1});
  std::vector<int> ys;
  for (const DiagnosticEntry& entry : session().SectionsArray()) {
    EXPECT_TRUE(entry.shown);
    ys.push_back(entry.position.y());
  }
  EXPECT_EQ(ys, (std::vector<int>{35, 58, 81, 157, 180}));
  ASSERT_EQ(session().titles().size(), 3u);  // title 0 serves a group node
  // With a section selected, its groups use the titles from index 1 on, while a group node uses
  // title 0. Code that reads titles by index has to keep the two apart.
  EXPECT_EQ(session().titles()[1].y, 0);
  EXPECT_EQ(session().titles()[1].text, "Power Supply > External Battery");
  EXPECT_EQ(session().titles()[2].y, 122);
  EXPECT_EQ(session().titles()[2].text, "Power Supply > Main Power Supply");
  EXPECT_EQ(session().valueAreaHeight(), 223);

  // A group node shows its own entries under one title.
  session().select({DiagnosticSelection::Group, 7, 9});
  // Hidden entries must give up their space: entry 3 moves from 157 up to 35, as if its group were
  // alone.
  EXPECT_FALSE(session().SectionsArray()[0].shown);
  EXPECT_EQ(session().SectionsArray()[3].position.y(), 35);
  EXPECT_EQ(session().titles()[0].text, "Power Supply > Main Power Supply");
}

// The zone objects stand next to each other instead of below each other. That only reads correctly
// if one zone has the same height in each column, so absent zones must be dropped from the columns
// alike.
TEST_F(DiagnosticSessionTest, SideBySideColumnsOfASectionShareTheirRows) {
  session().DiagnosticParser(ObjectList({0x0504, 0x0501, 0x0502, 0x0503, 0x0505}));
  session().select({DiagnosticSelection::Section, 13, -1});
  const auto& entries = session().SectionsArray();
  // Runs along the columns: each one starts where the widths of those before it end, and y stays
  // at 35.
  int x = 0;
  for (const DiagnosticEntry& entry : entries) {
    EXPECT_EQ(entry.position, QPoint(x, 35));
    x += entry.view.width;
  }
  // Eight zones, 2 and 5 absent: six rows at the same heights in every column.
  std::vector<DiagnosticValue> present;
  // k counts from 0, so the false items 1 and 4 are zones 2 and 5.
  for (int k = 0; k < 8; ++k) present.push_back(Bool(k != 1 && k != 4));
  session().DiagnosticParser(Answer(0x0504, AnswerRead, present));
  session().DiagnosticParser(Answer(0x0505, AnswerRead, {Octets(QByteArray(8, '\x01'))}));
  session().DiagnosticParser(Answer(0x0501, AnswerRead, std::vector<DiagnosticValue>(8, Bool(false))));
  // Six values for six existing zones, taken in order and not by zone number: the second value, 0,
  // belongs to zone 3 because zone 2 is absent. By number, zone 3 would show 0.001 V.
  session().DiagnosticParser(Answer(0x0502, AnswerRead, {Int(12000), Int(0), Int(1), Int(2), Int(3), Int(4)}));
  for (std::size_t column : {0u, 1u, 2u}) {
    std::vector<int> ys;
    for (std::size_t k = 0; k < 8; ++k) {
      // Row 0 is not a zone, so zone k, counted from 0, is row k + 1.
      const ViewRow& row = entries[column].view.rows[k + 1];
      if (row.visible) ys.push_back(row.geometry.y());
    }
    EXPECT_EQ(ys, (std::vector<int>{28, 51, 74, 97, 120, 143})) << "column " << column;
  }
  const auto& voltages = entries[2].view.rows;
  EXPECT_EQ(voltages[1].text, "12.000 V");
  EXPECT_EQ(voltages[3].text, "0.000 V");
  EXPECT_EQ(voltages[3].colour, ViewColour::Alarm);
  EXPECT_EQ(voltages[8].text, "--") << "zone 8 (position 7) carries no voltage";
}

// ---- the polling cycle

enum class Event { ReadAnswer, ErrorAnswer4, ErrorAnswer5, IgnoredType, Silence, RefusedSend,
                   LinkNone, LinkLost, WriteAck };

// One event and what it must leave behind. Request_timer waits for the next cycle,
// RequestAnswer_timer for the answer to a read in progress.
struct CycleCase {
  const char* name;
  Event event;
  Codes sentAfter;  // reads sent after the first
  bool requestTimer;
  bool answerTimer;
};

class DiagnosticCycle : public DiagnosticSessionTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(DiagnosticCycle, NeverStalls) {
  const CycleCase& c = GetParam();
  session().DiagnosticParser(ObjectList({0x0101, 0x0104, 0x0701}));
  ASSERT_EQ(sent, (Codes{0x0101}));
  // Changed only after the first read has gone out, so the refusal meets the read of 0x0104. That
  // attempt is still recorded in sent, but no answer can follow it, which is why Request_timer
  // runs instead of the answer timer.
  if (c.event == Event::RefusedSend) sendStatus = QStringLiteral("Failed");
  if (c.event == Event::LinkNone) linkState = LinkNone;
  if (c.event == Event::LinkLost) linkState = LinkLost;
  switch (c.event) {
    case Event::ErrorAnswer4: session().DiagnosticParser(Answer(0x0101, 4)); break;
    case Event::ErrorAnswer5: session().DiagnosticParser(Answer(0x0101, 5)); break;
    case Event::IgnoredType: session().DiagnosticParser(Answer(0x0101, 3)); break;
    // The timer's handler is called directly, so the test does not wait for real time.
    case Event::Silence: session().RequestAnswer_timer_Tick(); break;
    // The acknowledgement carries another object's code. It ends the cycle with reads still
    // queued: nothing more is sent and Request_timer starts.
    case Event::WriteAck: session().DiagnosticParser(Answer(0x0401, AnswerWriteAck)); break;
    default: session().DiagnosticParser(Answer(0x0101, AnswerRead, {Bool(true)}));
  }
  // Skips the first read; the ASSERT above has made sure there is one.
  EXPECT_EQ(Codes(sent.begin() + 1, sent.end()), c.sentAfter);
  EXPECT_EQ(session().Request_timer.isActive(), c.requestTimer);
  EXPECT_EQ(session().RequestAnswer_timer.isActive(), c.answerTimer);
}

INSTANTIATE_TEST_SUITE_P(
    Events, DiagnosticCycle,
    ::testing::Values(CycleCase{"ReadAnswer", Event::ReadAnswer, {0x0104}, false, true},
                      CycleCase{"ErrorAnswer4", Event::ErrorAnswer4, {0x0104}, false, true},
                      CycleCase{"ErrorAnswer5", Event::ErrorAnswer5, {0x0104}, false, true},
                      CycleCase{"IgnoredType", Event::IgnoredType, {0x0104}, false, true},
                      CycleCase{"Silence", Event::Silence, {0x0104}, false, true},
                      CycleCase{"RefusedSend", Event::RefusedSend, {0x0104}, true, false},
                      CycleCase{"LinkNone", Event::LinkNone, {0x0104}, false, false},
                      CycleCase{"LinkLost", Event::LinkLost, {0x0104}, false, false},
                      CycleCase{"WriteAck", Event::WriteAck, {}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Two phases: the first cycle reads whatever was listed, later cycles only what the selected node
// shows, and none while another tab is in front.
TEST_F(DiagnosticSessionTest, AfterTheFirstCycleOnlyTheSelectedNodeIsReadAndOnlyOnItsTab) {
  session().DiagnosticParser(ObjectList({0x0101, 0x0701}));
  session().DiagnosticParser(Answer(0x0101, AnswerRead, {Bool(true)}));
  session().DiagnosticParser(Answer(0x0701, AnswerRead, {Int(23)}));
  EXPECT_TRUE(session().Request_timer.isActive()) << "the cycle is over: the next one waits";
  EXPECT_EQ(session().Request_timer.interval(), 1000);
  session().Request_timer_Tick();
  EXPECT_EQ(sent.size(), 2u) << "no node selected";
  session().select({DiagnosticSelection::Group, 15, 16});
  session().Request_timer_Tick();
  EXPECT_EQ(sent.back(), 0x0701u);
  // Closes the read in progress, so the tick below would be free to send again if the tab were
  // current.
  session().DiagnosticParser(Answer(0x0701, AnswerRead, {Int(24)}));
  tabCurrent = false;
  session().Request_timer_Tick();
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_TRUE(session().Request_timer.isActive()) << "the cycle timer keeps ticking";
}

// A box for each failing poll would bury the user, so an object is reported once. The second error
// has a different number, 5 after 4, and is still held back; only a read answer arms the box
// again.
TEST_F(DiagnosticSessionTest, AnErrorBoxIsShownOncePerObjectUntilItAnswers) {
  session().DiagnosticParser(ObjectList({0x0101}));
  session().DiagnosticParser(Answer(0x0101, 4));
  session().DiagnosticParser(Answer(0x0101, 5));
  EXPECT_EQ(boxes, QStringList{"Failed. Please try again later. ID:4"});
  session().DiagnosticParser(Answer(0x0101, AnswerRead, {Bool(true)}));
  session().DiagnosticParser(Answer(0x0101, 5));
  EXPECT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes.back(), "Failed. Please try again later. ID:5");
}

}  // namespace

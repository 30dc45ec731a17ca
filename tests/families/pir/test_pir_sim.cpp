// The Tavel, Ulmar and Sorvi units against the simulated device through the real link: each is
// identified, read and written back unchanged; the Sorvi is asked before its write.
#include <gtest/gtest.h>

#include "families/controllers/family_sim_rig.h"
#include "families/pir/pir_family.h"

namespace {

// Each test attaches a simulated unit with chosen options, waits for status 4 and only then
// touches the image; a write starts with main_write_settings or askSorviWriteStatus, and runWrite
// carries it on. Results are checked at both ends: the status code in the USB record on the tool's
// side, the commands received and the stored image on the device's side. The image records belong
// to the fixture and are shared with the family, so a test can alter what a write will find. The
// host only records what the family asks of it.
class RecordingPirHost final : public PirHost {
 public:
  // Step and interval go into one flat list, so comparing it with {1, 500} checks the arguments
  // and also that there was a single call.
  void startFollowUpChain(int step, int intervalMs) override { chain << step << intervalMs; }
  void enableAutoRequest() override { ++autoRequests; }
  QList<int> chain;
  int autoRequests = 0;
};

struct PirCase {
  const char* model;
  int deviceType;
  int layoutIndex;
  const char* pageName;
};

class PirSimFixture : public FamilySimTest {
 protected:
  PirSimFixture() : family(familyLink, host, {tavel, ulmar, sorvi}) { family.addTo(registry); }

  sim::Options unit(const char* model) const {
    sim::Options options;
    options.model = QString::fromLatin1(model);
    options.imageSize = 3000;
    options.imageCrc = true;
    return options;
  }

  // The family is built from the host and the records, so they stay declared above it: members are
  // constructed in the order of declaration.
  RecordingPirHost host;
  RawImageRecord tavel{}, ulmar{}, sorvi{};
  PirFamily family;
};

class PirSimTest : public PirSimFixture, public ::testing::WithParamInterface<PirCase> {};

TEST_P(PirSimTest, IsIdentifiedReadAndWrittenBackUnchanged) {
  const PirCase& c = GetParam();
  attach(unit(c.model));
  ASSERT_TRUE(statusBecomes(4)) << rig.usb().statusCode;
  const QByteArray stored = server->storedImage();
  EXPECT_EQ(rig.usb().deviceType, c.deviceType);
  EXPECT_EQ(rig.usb().layoutIndex, c.layoutIndex);
  EXPECT_EQ(readImage(stored.size()), stored);
  EXPECT_EQ(family.page(c.deviceType).objectName(), c.pageName);
  EXPECT_EQ(family.page(c.deviceType).sizeText(), "3000 bytes");
  // The language request may reach the device after status 4 is already set, so it is waited for
  // instead of counted at once.
  EXPECT_TRUE(waitFor([&] { return deviceCount("getlanguage") == 1; }, 2000));
  EXPECT_EQ(host.chain, (QList<int>{1, 500}));
  EXPECT_EQ(host.autoRequests, 1);

  // The write: the Sorvi is asked first, and its answers lead to the write itself.
  if (c.deviceType == DeviceSorvi) ASSERT_TRUE(family.askSorviWriteStatus());
  else rig.transfer.main_write_settings();
  runWrite();
  ASSERT_TRUE(statusBecomes(2)) << rig.usb().statusCode;
  EXPECT_EQ(deviceCount("writeiapbuf"), 1);
  EXPECT_EQ(server->storedImage(), stored);
  if (c.deviceType == DeviceSorvi) {
    const QStringList sent = server->commands();
    const qsizetype asked = sent.indexOf("getptstatus");
    // Without this stop, a missing query would give -1 and the next checks would look at positions
    // 0 and 1 of the list.
    ASSERT_GE(asked, 0);
    EXPECT_EQ(sent.indexOf("getgprscfgstatus"), asked + 1);
    EXPECT_TRUE(sent.value(asked + 2).startsWith("PFW:0>16<"));
  }
}

INSTANTIATE_TEST_SUITE_P(Units, PirSimTest,
                         ::testing::Values(PirCase{"Tavel", 6, 6, "tavel_page"},
                                           PirCase{"Ulmar", 16, 2, "ulmar_page"},
                                           PirCase{"Pyxet", 16, 2, "ulmar_page"},
                                           PirCase{"Sorvi", 19, 7, "sorvi_page"}),
                         [](const auto& info) { return std::string(info.param.model); });

// The units' commit replies: a busy unit, a failed commit repeated, a CRC error repeated once.
struct CommitCase {
  const char* scenario;
  // Passed on as scenarioTimes. In the crc-error rows, 1 lets the second commit succeed, while 0
  // leaves both commits failing.
  int times;
  int status;
  int commits;
  const char* message;  // the last message shown, or empty
};

class PirCommitTest : public PirSimFixture, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(PirCommitTest, EndsWithItsStatusAfterTheRepetitionsTheReplyAsksFor) {
  const CommitCase& c = GetParam();
  sim::Options options = unit("Tavel");
  options.scenario = QString::fromLatin1(c.scenario);
  options.scenarioTimes = c.times;
  attach(options);
  ASSERT_TRUE(statusBecomes(4));
  const QByteArray stored = server->storedImage();
  rig.transfer.main_write_settings();
  runWrite();
  // The pause before a repeated commit or write is the transfer's own timer; tick it here.
  for (int guard = 0; guard < 4 && !statusBecomes(c.status, 1500); ++guard) {
    // The tick is called only while the pause is running, so the test cannot force a repetition
    // the transfer did not schedule. The runWrite after it sends what the tick started.
    if (rig.transfer.commitPauseTimer().isActive()) rig.transfer.commitPause_Tick();
    runWrite();
  }
  // The loop also ends after four rounds without the expected status, so it is checked again here.
  ASSERT_EQ(rig.usb().statusCode, c.status);
  EXPECT_EQ(deviceCount("writeiapbuf"), c.commits);
  EXPECT_EQ(server->storedImage(), stored);
  // With no message shown the index is -1, for which value() returns a null string, and that
  // compares equal to the empty text of the row.
  EXPECT_EQ(rig.messages.texts.value(rig.messages.texts.size() - 1), QString::fromLatin1(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PirCommitTest,
    ::testing::Values(CommitCase{"cfg-err", 1, 2, 2, ""},
                      CommitCase{"crc-error", 1, 2, 2, ""},
                      CommitCase{"crc-error", 0, 5, 2, "Write error. Please try again later."},
                      CommitCase{"commit-busy", 1, 5, 1, "The device is busy. Please try again later."}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so the hyphen goes; the count
      // keeps the two crc-error rows apart as crcerror1 and crcerror0.
      return QString::fromLatin1(info.param.scenario).remove('-').toStdString() + std::to_string(info.param.times);
    });

TEST_F(PirSimFixture, ASorviWithGprsActiveIsNotWritten) {
  sim::Options options = unit("Sorvi");
  options.scenario = QStringLiteral("gprs-active");
  attach(options);
  ASSERT_TRUE(statusBecomes(4));
  // True means only that the question went out. The refusal comes with the unit's answer, as
  // status 64.
  ASSERT_TRUE(family.askSorviWriteStatus());
  ASSERT_TRUE(statusBecomes(64));
  EXPECT_EQ(deviceCount("writeiapbuf"), 0);
  EXPECT_EQ(rig.state.FlagReadOrWrite, HidAction::Idle);
}

TEST_F(PirSimFixture, OnlyASorviFromLayout5IsAskedBeforeItsWrite) {
  sim::Options options = unit("Sorvi");
  options.firmware = QStringLiteral("1.04.0");
  attach(options);
  ASSERT_TRUE(statusBecomes(4));
  // False here means that no question is needed for this layout, and nothing is sent.
  EXPECT_FALSE(family.askSorviWriteStatus());
  EXPECT_EQ(deviceCount("getptstatus"), 0);
}

TEST_F(PirSimFixture, AWriteWithNothingReadIsRefusedWithTheValidationsMessage) {
  attach(unit("Ulmar"));
  ASSERT_TRUE(statusBecomes(4));
  // Emptied after the read has filled it, so the write meets a record without an image. The
  // refusal is immediate: status 57 is there without runWrite.
  ulmar.size = 0;
  rig.transfer.main_write_settings();
  EXPECT_EQ(rig.usb().statusCode, 57);
  EXPECT_TRUE(rig.messages.texts.last().contains("holds no configuration"));
  EXPECT_EQ(rig.usb().pageType, DeviceUlmar);
}

}  // namespace

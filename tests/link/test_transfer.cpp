/*
 * Checks configuration transfer over a device link: writing an image as command lines, reading one
 * back from a hex dump, and running deferred commands. A test sets up the shared connection
 * record, image block and device family, starts an operation on `transfer`, then plays the device
 * by passing replies in and calling the timer handlers by hand. The outcome is read from the sent
 * commands, the timers, the prompts and the status code. Timer handlers act on state left by
 * earlier steps, above all FlagReadOrWrite and the queued lines, so the order of calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>

#include "test_transfer_fixture.h"

namespace {
// The view's length stops at the terminating zero, which gives 4 bytes here. A marker containing a
// zero byte would be cut short.
constexpr QByteArrayView kMarker = "\x22\x33\x55\xAA";

// An image of `size` bytes that ends with the end marker.
QByteArray imageOf(int size, QByteArrayView marker = kMarker) {
  QByteArray image(size, '\0');
  // Since 7 is odd, the pattern repeats only after 256 bytes, so a dump line decoded to a
  // neighbouring place shows up as different bytes.
  for (int i = 0; i < size; ++i) image[i] = char((i * 7 + 3) & 0xFF);
  // `size` must be at least the marker's length, or the copy would start ahead of the buffer.
  std::memcpy(image.data() + size - marker.size(), marker.data(), std::size_t(marker.size()));
  return image;
}

// The replies a device sends for a dump of `hex` digits, 36 a line.
QList<QByteArray> dumpLines(int announced, const QByteArray& hex, const QByteArray& lineEnd = "\r\n") {
  // The announced byte count is independent of `hex`, so a test can promise more than it delivers.
  // This header takes index 0, which puts dump line i at lines[i + 1].
  QList<QByteArray> lines{"Max index=" + QByteArray::number(announced) + lineEnd};
  // Rounds up so that a partial last line is still sent: 600 bytes are 1200 digits, and (1200 +
  // 35) / 36 gives 34 lines, the last with 12 digits.
  const int count = int((hex.size() + 35) / 36);
  // The last line carries the prefix "hiden:" and the others "hidcf:", followed by the line number
  // from which the reader works out the position.
  for (int i = 0; i < count; ++i)
    lines << QByteArray(i + 1 == count ? "hiden:" : "hidcf:") + QByteArray::number(i) + ':' +
                 hex.mid(i * 36, 36) + lineEnd;
  return lines;
}
// Upper case matters because the end marker is compared as text; LowerCaseMarkerDoesNotMatch
// covers the other case.
QList<QByteArray> dumpOf(const QByteArray& image, const QByteArray& lineEnd = "\r\n") {
  return dumpLines(int(image.size()), image.toHex().toUpper(), lineEnd);
}
}  // namespace

// ---- the write

struct WriteLinesCase {
  int size;
  QStringList lines;
};

class WriteLines : public TransferTest, public ::testing::WithParamInterface<WriteLinesCase> {};

TEST_P(WriteLines, CutsTheImageIntoLinesOfSixteenBytesThenTheCommit) {
  // Gives each byte the low eight bits of its own offset, so the expected hex digits below can be
  // checked against the offset in the same line.
  for (int i = 0; i < int(kImageSize); ++i) block->writeImage[i] = uint8_t(i);
  ASSERT_TRUE(transfer.WriteSettingsToHID(GetParam().size));
  EXPECT_EQ(writeBuffer, GetParam().lines);
  EXPECT_EQ(usb().statusCode, 1);
  // The total includes the commit line. Nothing counts as done yet, because the lines are only
  // queued until the 18 ms timer sends them.
  EXPECT_EQ(usb().progressTotal, GetParam().lines.size());
  EXPECT_EQ(usb().progressDone, 0);
  EXPECT_TRUE(WriteHidTimer.isActive());
  EXPECT_EQ(WriteHidTimer.interval(), 18);
}

// A line reads PFW:offset>count<data, with offset and count in decimal and the data in hex. The
// sizes cover one full line, a remainder of a single byte (16 + 1) and a longer remainder (16 + 16
// + 8).
INSTANTIATE_TEST_SUITE_P(
    Sizes, WriteLines,
    ::testing::Values(
        WriteLinesCase{16, {"PFW:0>16<000102030405060708090A0B0C0D0E0F\r", "writeiapbuf\r"}},
        WriteLinesCase{17,
                       {"PFW:0>16<000102030405060708090A0B0C0D0E0F\r", "PFW:16>1<10\r",
                        "writeiapbuf\r"}},
        WriteLinesCase{40,
                       {"PFW:0>16<000102030405060708090A0B0C0D0E0F\r",
                        "PFW:16>16<101112131415161718191A1B1C1D1E1F\r",
                        "PFW:32>8<2021222324252627\r", "writeiapbuf\r"}}));

// Starts from a kept image of 40 bytes, which makes three PFW lines and one commit. The counts of
// 3, 4, 6 and 7 commands in these tests follow from that.
class WriteTest : public TransferTest {
 protected:
  void SetUp() override {
    useFamily(14, Dump::kPanels, LoginFamily::Panels);
    const QByteArray image = imageOf(40);
    std::memcpy(block->readImage, image.constData(), 40);
    keepAsRead(kept, *block, 40, 0);
  }
  // Counts over everything recorded in commands.sent, so a complete repetition of the write raises
  // the result from 3 to 6.
  int pfwLines() const {
    int lines = 0;
    for (const QByteArray& c : commands.sent) lines += c.startsWith("PFW:");
    return lines;
  }
};

TEST_F(WriteTest, WritesTheKeptImageByteForByteAndEndsWithTheAcknowledgement) {
  transfer.main_write_settings();
  EXPECT_TRUE(host.locked);
  EXPECT_EQ(state.FlagReadOrWrite, HidAction::Write);
  runWriteTimer();
  ASSERT_EQ(commands.sent.size(), 4);
  EXPECT_EQ(commands.sent.last(), "writeiapbuf\r");
  EXPECT_EQ(std::memcmp(block->writeImage, kept.image, 40), 0);
  EXPECT_EQ(std::memcmp(usb().configImage, kept.image, 40), 0);
  EXPECT_EQ(usb().progressDone, 4);
  // The acknowledgement timeout starts once the commit has gone out, and the device's reply must
  // stop it.
  EXPECT_TRUE(timer2.isActive());
  EXPECT_EQ(timer2.interval(), 5000);

  EXPECT_TRUE(reply("Raruvo Vuvozizir\r\n"));
  EXPECT_FALSE(timer2.isActive());
  EXPECT_EQ(usb().statusCode, 2);
  EXPECT_EQ(host.valueChangeAuto, 3);
  EXPECT_EQ(state.FlagReadOrWrite, HidAction::Idle);
}

TEST_F(WriteTest, LongWriteWaitsTwoMinutesForTheAcknowledgement) {
  TransferFamily longFamily = keepingFamily(Dump::kPanels, LoginFamily::Panels);
  // The encoder raises longWrite while it builds the image, so the flag is already set when the
  // commit goes out and the timeout is chosen: 120,000 ms in place of 5,000.
  longFamily.encode = [this](int32_t layout) {
    usb().longWrite = 1;
    return writeBackAsRead(kept, layout, *block, usb());
  };
  families.add(14, longFamily);
  transfer.main_write_settings();
  runWriteTimer();
  EXPECT_EQ(timer2.interval(), 120000);
}

TEST_F(WriteTest, FirstMissingAcknowledgementRepeatsTheWholeWriteAtFiftyMilliseconds) {
  transfer.main_write_settings();
  runWriteTimer();
  // The first timeout queues all three lines and the commit again at a slower pace, hence 6 PFW
  // lines and 2 commits. The second one gives up, and the delay returns to 18 ms for later writes.
  transfer.timer2_Tick();
  EXPECT_EQ(writeDelay, 50);
  EXPECT_EQ(WriteHidTimer.interval(), 50);
  runWriteTimer();
  EXPECT_EQ(pfwLines(), 6);
  EXPECT_EQ(commands.count("writeiapbuf\r"), 2);

  transfer.timer2_Tick();
  EXPECT_EQ(usb().statusCode, 5);
  EXPECT_EQ(writeDelay, 18);
  EXPECT_EQ(messages.texts.last(), "Timeout: Unable to write data.");
  EXPECT_EQ(messages.captions.last(), "Error");
  EXPECT_EQ(commands.count("writeiapbuf\r"), 2);
}

TEST_F(WriteTest, RefusedWriteStopsItsAcknowledgementTimeout) {
  transfer.main_write_settings();
  runWriteTimer();
  EXPECT_TRUE(reply("write:error\r\n"));
  EXPECT_EQ(usb().statusCode, 5);
  EXPECT_FALSE(timer2.isActive());
  // Still one commit: an explicit refusal ends the write at once and does not use the repetition
  // that a missing acknowledgement gets.
  EXPECT_EQ(commands.count("writeiapbuf\r"), 1);
}

TEST_F(WriteTest, RefusalMidWriteSendsNothingMoreAndNoCommit) {
  transfer.main_write_settings();
  // One tick sends one line, so the refusal arrives while two PFW lines and the commit are still
  // queued. They must be discarded, or the device would be told to commit part of an image.
  transfer.WriteHidTimer_Tick();
  EXPECT_TRUE(reply("write:error\r\n"));
  EXPECT_FALSE(WriteHidTimer.isActive());
  EXPECT_TRUE(writeBuffer.isEmpty());
  EXPECT_EQ(commands.count("writeiapbuf\r"), 0);
}

TEST_F(WriteTest, AcknowledgementBeforeTheCommitIsNotASuccess) {
  transfer.main_write_settings();
  transfer.WriteHidTimer_Tick();
  // This is the same text that confirms a finished write. With the commit still queued it proves
  // nothing, so the status stays at 1, write in progress.
  reply("Raruvo Vuvozizir\r\n");
  EXPECT_EQ(usb().statusCode, 1);
}

TEST_F(WriteTest, PulledCableMidWriteFailsAndNeverCommits) {
  transfer.main_write_settings();
  transfer.WriteHidTimer_Tick();
  // The link goes away between two ticks, so the failure is found when the second line is sent.
  // Clearing the queue keeps the commit from following an incomplete image.
  commands.connected = false;
  transfer.WriteHidTimer_Tick();
  EXPECT_EQ(usb().statusCode, 5);
  EXPECT_FALSE(WriteHidTimer.isActive());
  EXPECT_TRUE(writeBuffer.isEmpty());
  EXPECT_EQ(commands.count("writeiapbuf\r"), 0);
}

TEST_F(WriteTest, LinkLostMidWriteDropsEverythingPending) {
  transfer.main_write_settings();
  transfer.WriteHidTimer_Tick();
  // Cleared first so that the check below can tell whether linkLost reports a status of its own;
  // it is expected to drop the work silently.
  usb().statusChanged = 0;
  transfer.linkLost();
  EXPECT_EQ(usb().statusChanged, 0);
  EXPECT_TRUE(writeBuffer.isEmpty());
  EXPECT_FALSE(WriteHidTimer.isActive());
  EXPECT_EQ(state.FlagReadOrWrite, HidAction::Idle);
}

// Each case breaks one precondition and expects status 57 with no line sent. The `message` column
// tells whether the user also gets a prompt.
TEST_F(WriteTest, RefusalsBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool message;
  };
  const Case cases[] = {
      {"validation refuses", [this] { valid = false; }, false},
      {"no page loaded", [this] { usb().pageLoaded = 0; }, true},
      {"no family for the type", [this] { usb().deviceType = 9; }, false},
      {"encoder has no such layout", [this] { usb().layoutIndex = 3; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores what the previous case changed, so that a refusal comes from the current case
    // alone.
    usb().deviceType = 14;
    usb().pageLoaded = 1;
    usb().layoutIndex = 0;
    valid = true;
    messages.texts.clear();
    c.arrange();
    transfer.main_write_settings();
    EXPECT_EQ(usb().statusCode, 57);
    EXPECT_EQ(pfwLines(), 0);
    EXPECT_FALSE(WriteHidTimer.isActive());
    EXPECT_EQ(!messages.texts.isEmpty(), c.message);
  }
}

TEST_F(WriteTest, DeviceTypeWithoutValidationIsRefused) {
  usb().deviceType = 17;
  transfer.WriteSettingsToDevice(kUsbConnection);
  EXPECT_EQ(usb().statusCode, 57);
}

TEST_F(WriteTest, NoLinkShowsTheConnectionMessage) {
  usb().linkState = LinkNone;
  transfer.main_write_settings();
  EXPECT_EQ(messages.texts.last(), "Comunication with Board Not Set! Check connection.");
  EXPECT_TRUE(commands.sent.isEmpty());
}

TEST_F(WriteTest, PirCommitRepliesRetryOnceThenFail) {
  useFamily(19, Dump::kPirUnits, LoginFamily::PirUnits);
  transfer.main_write_settings();
  runWriteTimer();
  // The replies escalate: the first error repeats just the commit after a pause, the second
  // repeats the whole write, and the third ends in status 5. The acknowledgement timeout is
  // stopped during the pause so that it cannot fire for a commit already answered.
  EXPECT_TRUE(reply("Cfg err\r\n"));
  EXPECT_FALSE(timer2.isActive());
  transfer.commitPause_Tick();
  EXPECT_EQ(commands.count("writeiapbuf\r"), 2);
  EXPECT_TRUE(timer2.isActive());

  EXPECT_TRUE(reply("CRC ERROR\r\n"));
  transfer.commitPause_Tick();  // the whole write again
  runWriteTimer();
  EXPECT_EQ(pfwLines(), 6);
  EXPECT_TRUE(reply("CRC ERROR\r\n"));
  EXPECT_EQ(usb().statusCode, 5);
  EXPECT_FALSE(transfer.commitPauseTimer().isActive());

  EXPECT_TRUE(reply("writeiapbuf:error\r\n"));
  EXPECT_EQ(usb().statusCode, 5);
  EXPECT_EQ(messages.captions.last(), "Error");
}

// ---- the read

class ReadTest : public TransferTest {
 protected:
  void SetUp() override { useFamily(14, Dump::kPanels, LoginFamily::Panels); }
  // The result of reply() is ignored, so a test can go on feeding the rest of a dump after the
  // read has ended.
  void feed(const QList<QByteArray>& lines) {
    for (const QByteArray& line : lines) reply(line);
  }
};

TEST_F(ReadTest, StartsWithTheIdentificationAndLocksTheWindow) {
  EXPECT_TRUE(transfer.ReadSettingsFromDevice(kUsbConnection));
  EXPECT_EQ(commands.sent, QList<QByteArray>{"getvertion\r"});
  EXPECT_TRUE(host.locked);
  EXPECT_EQ(timer3.interval(), 3000);
  EXPECT_TRUE(timer3.isActive());
}

TEST_F(ReadTest, WithoutADeviceTheReadFailsAtOnce) {
  commands.connected = false;
  EXPECT_FALSE(transfer.ReadSettingsFromDevice(kUsbConnection));
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_FALSE(timer3.isActive());
}

TEST_F(ReadTest, ManagedDevicesWatchTheirOwnReplies) {
  usb().deviceType = 17;
  transfer.ReadSettingsFromDevice(kUsbConnection);
  // For this device type the general read timeout is not started, unlike in the test that begins a
  // read for type 14.
  EXPECT_FALSE(timer3.isActive());
}

TEST_F(ReadTest, DecodesTheAnnouncedBytesAndClearsTheRest) {
  // Filling with 0xEE makes untouched bytes visible: those after the 300 decoded ones must become
  // 0 up to the end of the image.
  std::memset(block->readImage, 0xEE, kImageSize);
  const QByteArray image = imageOf(300);
  transfer.requestDump(5000);
  feed(dumpOf(image));
  EXPECT_EQ(decodedLength, 300);
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(block->readImage), 300), image);
  EXPECT_EQ(block->readImage[300], 0);
  EXPECT_EQ(block->readImage[kImageSize - 1], 0);
  EXPECT_EQ(usb().statusCode, 4);
  EXPECT_EQ(usb().dumpLength, 300);
  // Progress is counted in hex digits, two for each byte, so 300 bytes give 600.
  EXPECT_EQ(usb().progressTotal, 600);
  EXPECT_EQ(usb().progressDone, 600);
  EXPECT_EQ(state.testHIDcount, 3);
  EXPECT_EQ(state.FlagReadOrWrite, HidAction::Idle);
  EXPECT_FALSE(timer3.isActive());
  EXPECT_EQ(host.configWithdrawn, 1);
}

TEST_F(ReadTest, LineEndsAreNotCounted) {
  for (const QByteArray& lineEnd : {QByteArray("\n"), QByteArray("\r\n")}) {
    // Reset so that the second pass cannot succeed on the length left by the first.
    decodedLength = -1;
    feed(dumpOf(imageOf(600), lineEnd));
    EXPECT_EQ(decodedLength, 600) << lineEnd.size();
  }
}

TEST_F(ReadTest, ShortDumpIsRequestedAgain) {
  const QByteArray hex = imageOf(300).toHex().toUpper();
  // Drops the first byte, leaving 598 of the 600 digits announced. The end marker is still intact,
  // so the length alone causes the repetition, and the counter goes from 3 to 2.
  feed(dumpLines(300, hex.mid(2)));
  EXPECT_EQ(decodedLength, -1);
  EXPECT_EQ(commands.sent, QList<QByteArray>{"getdatadump\r"});
  EXPECT_EQ(state.testHIDcount, 2);
  EXPECT_EQ(state.FlagReadOrWrite, HidAction::Read);
  EXPECT_EQ(timer3.interval(), 2000);
}

TEST_F(ReadTest, ShortDumpsAndTimeoutsShareThreeRepetitions) {
  // The timeout prompt depends on an open model page, so one is set here.
  usb().pageType = 14;
  const QByteArray shortHex = imageOf(300).toHex().toUpper().mid(2);
  feed(dumpLines(300, shortHex));
  feed(dumpLines(300, shortHex));
  // Two short dumps have used two repetitions, and this timeout takes the third. The next one
  // finds none left, fails the read and puts the counter back to 3.
  transfer.timer3_Tick();
  EXPECT_EQ(commands.count("getdatadump\r"), 3);
  EXPECT_EQ(usb().statusChanged, 1);
  EXPECT_NE(usb().statusCode, 20);
  transfer.timer3_Tick();
  EXPECT_EQ(commands.count("getdatadump\r"), 3);
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_EQ(messages.texts.last(), "Timeout: Failed to read data. Please try again.");
  EXPECT_EQ(state.testHIDcount, 3);
  EXPECT_FALSE(timer3.isActive());
}

TEST_F(ReadTest, RepetitionsUsedUpByShortDumpsFailWithTheStructureMessage) {
  const QByteArray shortHex = imageOf(300).toHex().toUpper().mid(2);
  // Two requests, not three: a short dump that arrives with one repetition left ends the read,
  // whereas a timeout in the same position still sends a request.
  for (int i = 0; i < 3; ++i) feed(dumpLines(300, shortHex));
  EXPECT_EQ(commands.count("getdatadump\r"), 2);
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_EQ(messages.texts.last(),
            "Failed to read data. Please try again. Config structure is corrupted");
  EXPECT_EQ(messages.lastIcon, Prompts::Icon::Information);
}

TEST_F(ReadTest, WrongEndMarkerFailsWithoutRepetition) {
  // Only the first marker byte differs and the length is right. A wrong marker is final, so no new
  // dump is requested.
  feed(dumpOf(imageOf(300, "\x02\x33\x55\xAA")));
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_TRUE(commands.sent.isEmpty());
  EXPECT_EQ(messages.lastIcon, Prompts::Icon::Error);
  EXPECT_FALSE(timer3.isActive());
}

TEST_F(ReadTest, LowerCaseMarkerDoesNotMatch) {
  // The digit count is correct and the marker differs only in its last two digits, "aa" against
  // "AA", which is enough for the text comparison to fail.
  feed(dumpLines(300, imageOf(300).toHex()));
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_EQ(decodedLength, -1);
}

TEST_F(ReadTest, EachFamilyChecksItsOwnMarker) {
  useFamily(15, Dump::kCommunicators, LoginFamily::Communicators);
  feed(dumpOf(imageOf(600, "\x04\x88\x15\x1A")));
  EXPECT_EQ(decodedLength, 600);
  EXPECT_EQ(timer3.interval(), 5000);
}

TEST_F(ReadTest, DeviceInputOutsideTheImageFailsOrIsDropped) {
  // 20,481 bytes would need 40,962 digits, two more than the area holds, so the announcement
  // itself fails the read.
  feed({"Max index=20481\r\n"});
  EXPECT_EQ(usb().statusCode, 20);
  usb().statusCode = 0;

  // A line placed beyond the area is dropped: the count no longer matches, the dump is repeated.
  const QByteArray hex = imageOf(600).toHex().toUpper();
  QList<QByteArray> lines = dumpLines(600, hex);
  // Neither inserted line has a place in the area. Both are dropped without being counted, so the
  // 600 real bytes still complete the dump.
  lines.insert(2, "hidcf:5000:00112233\r\n");
  lines.insert(2, "hidcf:-1:00112233\r\n");
  feed(lines);
  EXPECT_EQ(decodedLength, 600);

  lines = dumpLines(600, hex);
  // This line starts inside the area at digit 40,932 but would end at 40,968. Dropping it loses 36
  // digits, leaving 1164 of 1200, and the dump is requested again.
  lines[3] = "hidcf:1137:" + hex.mid(72, 36) + "\r\n";  // 1137 x 36 + 36 > 40,960
  feed(lines);
  EXPECT_EQ(commands.count("getdatadump\r"), 1);
}

TEST_F(ReadTest, LowerCaseDigitsDecodeLikeUpperCase) {
  const QByteArray image = imageOf(600);
  const QByteArray hex = image.toHex();  // the marker at the end stays upper case, as compared
  feed(dumpLines(600, hex.left(hex.size() - 8) + hex.right(8).toUpper()));
  EXPECT_EQ(decodedLength, 600);
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(block->readImage), 600), image);
}

TEST_F(ReadTest, LinesThatFillTheCountButLeaveAGapFailTheReadAndKeepTheLastImage) {
  std::memset(block->readImage, 0xEE, kImageSize);
  QList<QByteArray> lines = dumpOf(imageOf(600));
  // Both lines hold 36 digits, so the total still matches the announcement and only a check for
  // gaps can notice the loss. The 0xEE bytes below show that the old image is left alone until the
  // dump is accepted.
  lines[3] = lines[2];  // line 1 twice, line 2 never
  feed(lines);
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_EQ(decodedLength, -1);
  EXPECT_EQ(messages.lastIcon, Prompts::Icon::Error);
  EXPECT_EQ(block->readImage[0], 0xEE);
  EXPECT_EQ(block->readImage[kImageSize - 1], 0xEE);
}

TEST_F(ReadTest, NonHexCharacterFailsTheRead) {
  QList<QByteArray> lines = dumpOf(imageOf(600));
  lines[2].replace(12, 1, "G");
  feed(lines);
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_EQ(decodedLength, -1);
}

TEST_F(ReadTest, SmallDumpIsNotDecodedAndEndsAfterTheRepetitions) {
  usb().pageType = 14;
  const QByteArray image = imageOf(200);
  feed(dumpOf(image));
  EXPECT_EQ(decodedLength, -1);
  // A complete but small dump is neither decoded nor failed at once. The timer keeps running, and
  // its ticks use up the three repetitions before a fourth ends the read.
  EXPECT_TRUE(timer3.isActive());
  for (int i = 0; i < 3; ++i) {
    transfer.timer3_Tick();
    feed(dumpOf(image));
  }
  EXPECT_EQ(commands.count("getdatadump\r"), 3);
  transfer.timer3_Tick();
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_FALSE(timer3.isActive());
}

TEST_F(ReadTest, SilentDeviceOfAnotherFamilyFailsAtTheFirstTimeout) {
  usb().deviceType = 9;
  transfer.ReadSettingsFromDevice(kUsbConnection);
  // No family is registered for type 9, so there is no dump to request and the first timeout is
  // final.
  transfer.timer3_Tick();
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_EQ(commands.count("getdatadump\r"), 0);
  EXPECT_TRUE(messages.texts.isEmpty());  // no model page is open
}

TEST_F(ReadTest, TimeoutRepetitionThatCannotBeSentEndsTheRead) {
  transfer.requestDump(5000);
  commands.connected = false;
  transfer.timer3_Tick();
  EXPECT_EQ(usb().statusCode, 20);
}

TEST_F(ReadTest, LinkLostMidReadEndsTheReadAndForgetsTheDump) {
  transfer.requestDump(5000);
  QList<QByteArray> lines = dumpOf(imageOf(600));
  // Feeds the header and three dump lines. The remaining 31, with the closing "hiden:" line among
  // them, arrive after the loss and must not complete the old dump.
  feed(lines.mid(0, 4));
  usb().statusChanged = 0;
  transfer.linkLost();
  EXPECT_EQ(usb().statusChanged, 0);
  EXPECT_FALSE(timer3.isActive());
  feed(lines.mid(4));
  EXPECT_EQ(decodedLength, -1);
}

// ---- deferred actions

TEST_F(TransferTest, BusyCheckAnsweredZeroRefusesTheAction) {
  usb().deviceType = 19;
  families.add(19, keepingFamily(Dump::kPirUnits, LoginFamily::PirUnits));
  // With the third argument true, the device is asked first and the action waits. A reply of 0
  // cancels it with status 64 and stops the timer, whose tick would otherwise run the action.
  transfer.deferAction(HidAction::ReadEventLog, 300, true);
  EXPECT_EQ(commands.sent, QList<QByteArray>{"getgprscfgstatus\r"});
  EXPECT_TRUE(reply("getgprscfgstatus:0\r\n"));
  EXPECT_FALSE(requestBusyTimer.isActive());
  EXPECT_EQ(usb().statusCode, 64);
  EXPECT_EQ(commands.count("geteventlog\r"), 0);
}

TEST_F(TransferTest, BusyCheckGoAheadRunsTheActionAtOnce) {
  usb().deviceType = 19;
  families.add(19, keepingFamily(Dump::kPirUnits, LoginFamily::PirUnits));
  transfer.deferAction(HidAction::ReadEventLog, 300, true);
  reply("getgprscfgstatus:1\r\n");
  EXPECT_EQ(commands.count("geteventlog\r"), 1);
  EXPECT_EQ(timer10.interval(), 5000);
}

TEST_F(TransferTest, UnansweredBusyCheckRunsTheActionAfterItsDelay) {
  transfer.deferAction(HidAction::ReadLog, 300, true);
  EXPECT_EQ(requestBusyTimer.interval(), 300);
  // Silence counts as consent: when the wait runs out, the action starts as if the device had
  // agreed.
  transfer.requestBusyTimer_Tick();
  EXPECT_EQ(commands.sent.last(), "ropen:system.log\r");
  EXPECT_TRUE(host.locked);
  EXPECT_EQ(timer10.interval(), 10000);
}

TEST_F(TransferTest, DeferredActionTable) {
  struct Case {
    int code;
    int deviceType, layout;
    QByteArray sent;
  };
  // The same code can send different commands: ClearLog depends on the layout (6 or 7), and
  // ClearEvents1 sends a numbered command for type 19 but a plain one for type 6.
  const Case cases[] = {
      {HidAction::Read, 14, 0, "getdatadump\r"},
      {HidAction::ReadLog, 19, 7, "ropen:notif.log\r"},
      {HidAction::ClearLog, 19, 6, "clearsystemlog\r"},
      {HidAction::ClearLog, 19, 7, "clearnotificationslog\r"},
      {HidAction::ClearEvents1, 19, 7, "clearevents:1\r"},
      {HidAction::ClearEvents1, 6, 7, "clearevents\r"},
      {HidAction::ClearEvents2, 19, 7, "clearevents:2\r"},
      {HidAction::ClearEvents3, 19, 7, "clearevents:3\r"},
      {HidAction::ExtendedCommand5, 19, 7, "EXTCOMAND=5\r"},
      {HidAction::SorviPreWrite, 19, 7, "getgprscfgstatus\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent.constData());
    commands.sent.clear();
    usb().deviceType = uint8_t(c.deviceType);
    usb().layoutIndex = c.layout;
    transfer.ProceedHidCommand(c.code);
    EXPECT_EQ(commands.sent, QList<QByteArray>{c.sent});
  }
  // Checks the state left by the last row of the table, so SorviPreWrite has to stay last.
  EXPECT_EQ(state.FlagReadOrWrite, HidAction::WriteAfterBusyCheck);
  commands.sent.clear();
  transfer.ProceedHidCommand(HidAction::WirelessRefresh);
  transfer.ProceedHidCommand(99);
  EXPECT_TRUE(commands.sent.isEmpty());
}

TEST_F(WriteTest, DeferredCommitOnlyAfterEveryLineWentOut) {
  transfer.main_write_settings();
  transfer.WriteHidTimer_Tick();
  // With lines still queued, a deferred commit is ignored. Once the queue is empty, the same call
  // sends the commit again, which makes two.
  transfer.ProceedHidCommand(HidAction::Write);
  EXPECT_EQ(commands.count("writeiapbuf\r"), 0);
  runWriteTimer();
  transfer.ProceedHidCommand(HidAction::Write);
  EXPECT_EQ(commands.count("writeiapbuf\r"), 2);
  commands.connected = false;
  transfer.ProceedHidCommand(HidAction::Write);
  EXPECT_EQ(usb().statusCode, 5);
}

TEST_F(WriteTest, RefusalForThePasswordStopsTheWriteAndTheLoginStartsItAgainFromTheFirstLine) {
  transfer.main_write_settings();
  transfer.WriteHidTimer_Tick();
  transfer.WriteHidTimer_Tick();
  // Two lines are out when the device asks for the password, so the login is the third command.
  // The accepted login restarts the write with four more, seven in all.
  EXPECT_TRUE(reply("cfgpsw:error:0:4:3\r\n"));
  EXPECT_FALSE(WriteHidTimer.isActive());
  EXPECT_TRUE(writeBuffer.isEmpty());
  EXPECT_EQ(commands.sent.last(), "cfgpsw:8517\r");
  EXPECT_TRUE(reply("cfgpsw:ok\r\n"));
  runWriteTimer();
  // The whole image again from its first line, then the one commit.
  ASSERT_EQ(commands.sent.size(), 3 + 4);
  EXPECT_EQ(commands.sent.mid(3, 2), commands.sent.mid(0, 2));
  EXPECT_TRUE(commands.sent[5].startsWith("PFW:32>8<"));
  EXPECT_EQ(commands.count("writeiapbuf\r"), 1);
  EXPECT_EQ(commands.sent.last(), "writeiapbuf\r");
  EXPECT_TRUE(reply("Raruvo Vuvozizir\r\n"));
  EXPECT_EQ(usb().statusCode, 2);
}

TEST_F(WriteTest, GoAheadsNothingWaitsForLeaveTheWriteGoingOn) {
  // The loop sends each stray reply twice, once with lines still queued and once while the
  // acknowledgement is awaited. Neither may restart, cancel or finish the write.
  for (const char* stray : {"cfgpsw:ok\r\n", "getgprscfgstatus:1\r\n", "getgprscfgstatus:0\r\n"}) {
    SCOPED_TRACE(stray);
    commands.sent.clear();
    transfer.main_write_settings();
    transfer.WriteHidTimer_Tick();
    EXPECT_TRUE(reply(stray));
    EXPECT_TRUE(WriteHidTimer.isActive());
    EXPECT_EQ(usb().statusCode, 1);
    runWriteTimer();
    EXPECT_EQ(commands.count("writeiapbuf\r"), 1);
    EXPECT_EQ(commands.sent.last(), "writeiapbuf\r");
    EXPECT_TRUE(timer2.isActive());
    reply(stray);
    EXPECT_TRUE(timer2.isActive());  // the acknowledgement is still awaited
    EXPECT_TRUE(reply("Raruvo Vuvozizir\r\n"));
  }
}

TEST_F(TransferTest, BusyAnswerAfterItsWaitRanOutRunsNothingMore) {
  usb().deviceType = 19;
  families.add(19, keepingFamily(Dump::kPirUnits, LoginFamily::PirUnits));
  transfer.deferAction(HidAction::ReadEventLog, 300, true);
  transfer.requestBusyTimer_Tick();
  // The timeout has already run the action, so this late consent must not send the command a
  // second time.
  reply("getgprscfgstatus:1\r\n");
  EXPECT_EQ(commands.count("geteventlog\r"), 1);
}

TEST_F(TransferTest, PreWriteKeyStepWithoutAnswerGoesOnToTheWrite) {
  useFamily(14, Dump::kPanels, LoginFamily::Panels);
  keepAsRead(kept, *block, 16, 0);
  // timer2 also guards the step before the write. FlagReadOrWrite decides what its tick means, and
  // here a missing answer starts the write instead of failing it.
  state.FlagReadOrWrite = HidAction::PreWriteKey;
  transfer.timer2_Tick();
  EXPECT_EQ(state.FlagReadOrWrite, HidAction::Write);
  EXPECT_TRUE(WriteHidTimer.isActive());
}

TEST_F(TransferTest, HeldBackStartActionResumesTheRead) {
  // A pending start action gives the timer2 tick yet another meaning: it requests the dump and
  // resets the pending mark.
  usb().pendingStartAction = 1;
  state.FlagReadOrWrite = HidAction::Read;
  transfer.timer2_Tick();
  EXPECT_EQ(commands.sent, QList<QByteArray>{"getdatadump\r"});
  EXPECT_EQ(usb().proceedFromStart, 1);
  EXPECT_TRUE(state.ProceedFromStartHidEnabled);
  EXPECT_EQ(timer3.interval(), 2000);
  EXPECT_EQ(usb().pendingStartAction, 0);
}

TEST_F(TransferTest, WaitDisconnectAckByRemoteDevice) {
  struct Case {
    int type, layout, feature;
    bool expected;
  };
  const Case cases[] = {{14, 10, 0, true}, {14, 9, 0, false}, {14, 9, 1, true},
                        {14, 8, 1, false}, {15, 13, 0, true}, {15, 12, 0, false},
                        {7, 13, 1, false}};
  // The decision uses the remote connection's record, not the USB one. For type 14, layout 10 is
  // enough by itself, layout 9 also needs feature level 1, and layout 8 does not qualify even with
  // it.
  ConnectionRecord& remote = block->connections[kRemoteConnection];
  for (const Case& c : cases) {
    remote.deviceType = uint8_t(c.type);
    remote.layoutIndex = c.layout;
    remote.featureLevel = c.feature;
    EXPECT_EQ(transfer.WaitDisconnectAck(), c.expected) << c.type << "/" << c.layout;
  }
}

TEST_F(ReadTest, LinesAfterAFailedOrAcceptedDumpBelongToNoRead) {
  QList<QByteArray> lines = dumpOf(imageOf(600));
  QList<QByteArray> bad = lines;
  bad[2].replace(12, 1, "G");
  feed(bad);
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_TRUE(commands.sent.isEmpty());
  EXPECT_FALSE(timer3.isActive());

  // A new "Max index" header begins a fresh dump, so nothing from the failed one may affect its
  // count.
  feed(lines);
  EXPECT_EQ(decodedLength, 600);
  decodedLength = -1;
  // Were this extra line counted as a new dump, it would be far too short and trigger another
  // request.
  reply(lines.last());
  EXPECT_EQ(decodedLength, -1);
  EXPECT_TRUE(commands.sent.isEmpty());
}

TEST_F(ReadTest, RepliesOfADeviceNoLongerIdentifiedAreDropped) {
  transfer.requestDump(5000);
  // requestDump has sent its own command. Clearing the record leaves only what the replies cause,
  // and even the password refusal must not trigger a login.
  commands.sent.clear();
  usb().linkState = LinkLost;
  feed(dumpOf(imageOf(600)));
  EXPECT_TRUE(reply("cfgpsw:error\r\n"));
  EXPECT_EQ(decodedLength, -1);
  EXPECT_TRUE(commands.sent.isEmpty());
}

TEST_F(WriteTest, SorviWriteWaitsForTheBusyCheck) {
  useFamily(19, Dump::kPirUnits, LoginFamily::PirUnits);
  usb().layoutIndex = 0;
  keepAsRead(kept, *block, 40, 0);
  struct Case {
    QByteArray answer;  // empty: no answer within the delay
    bool writes;
  };
  for (const Case& c : {Case{"getgprscfgstatus:1\r\n", true}, Case{"getgprscfgstatus:0\r\n", false},
                        Case{"", true}}) {
    SCOPED_TRACE(c.answer.constData());
    // The previous pass may have left a write running, so the queue, timer and status are reset
    // before the next answer.
    commands.sent.clear();
    writeBuffer.clear();
    WriteHidTimer.stop();
    usb().statusCode = 0;
    transfer.deferAction(HidAction::SorviPreWrite, 500);
    EXPECT_EQ(requestBusyTimer.interval(), 500);
    // The first tick ends the 500 ms delay and sends the question, then the same timer waits 300
    // ms for the answer. In the case without one, a second tick starts the write.
    transfer.requestBusyTimer_Tick();
    EXPECT_EQ(commands.sent, QList<QByteArray>{"getgprscfgstatus\r"});
    EXPECT_EQ(state.FlagReadOrWrite, HidAction::WriteAfterBusyCheck);
    EXPECT_EQ(requestBusyTimer.interval(), 300);
    if (c.answer.isEmpty()) transfer.requestBusyTimer_Tick();
    else EXPECT_TRUE(reply(c.answer));
    EXPECT_EQ(WriteHidTimer.isActive(), c.writes);
    EXPECT_EQ(usb().statusCode, c.writes ? 1 : 64);
  }
}

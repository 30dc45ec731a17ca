// The voice slots of the remote device: the remote link's starters over the fake transport, and
// its results coming back into the voice window of the remote connection.
#include <gtest/gtest.h>

#include "audio/voice_transfer.h"
#include "families/panels/panel_pages.h"
#include "remote/remote_link_fixture.h"
#include "sim/sim_formats_records.h"
#include "sim/sim_voice.h"

namespace {

// Runs the voice slots of a remote device from request to result: a slot or the window sends a
// request, the test checks its text and answers it through the fake transport, and the outcome
// shows in the slot, the choice list and the remote status. The number is the device type, the
// same one the identify reply carries and the voice window is looked up by. Every test answers a
// slot list first and only then takes its slots from the remote voice window.
constexpr int kNorvel = 14;

class VoiceRemoteTest : public RemoteLinkTest {
 protected:
  void SetUp() override {
    RemoteLinkTest::SetUp();
    // Set before any voice reply arrives, so that results land in the same windows that center()
    // looks up.
    window->remoteWindows = window->voiceRemoteWindows.get();  // the window's own voice windows
    connectAndIdentify("DEVICEID:14:NORVEL\r\n");
    window->SelectedDevicePage = kRemoteConnection;
  }
  // The slot list as the device sends it: 16 regular headers, then the intro slot's.
  static QByteArray slotList(const std::map<int, uint16_t>& frames) {
    // Seventeen entries of 4 bytes, 68 in all. A slot missing from the map goes as four 0xFF
    // bytes, which the window takes as an empty slot.
    QByteArray list;
    for (int slot = 0; slot <= 16; ++slot) {
      const auto found = frames.find(slot);
      if (found == frames.end()) {
        list += QByteArray(4, char(0xFF));
        continue;
      }
      const sim::records::Bytes header = sim::records::voiceHeader(found->second, 4);
      list += QByteArray(reinterpret_cast<const char*>(header.data()), 4);
    }
    return list;
  }
  void answerList(const std::map<int, uint16_t>& frames) {
    // The request has to go out before the reply. A failed assertion here leaves only this helper,
    // and the calling test carries on.
    ASSERT_TRUE(window->RemoteCheckAudio());
    fake->reply(RemoteRequest::AudioList, slotList(frames));
  }
  // A 30-frame message of 604 bytes.
  static VoiceImage hallMessage() {
    VoiceImage voice;
    const sim::records::Bytes header = sim::records::voiceHeader(30, 4);
    std::copy(header.begin(), header.end(), voice.image.begin());
    // A frame takes 20 bytes after the 4-byte header, so 30 frames make 604 bytes; the same sum
    // gives 6004 for 300 frames.
    voice.fileSize = 4 + 600;
    return voice;
  }
  static void writeHallMessage(AudioFileControl& slot) {
    // The path is only a name here: no file is made, and the bytes sent come from the image.
    slot.loadMessage(hallMessage(), QStringLiteral("/tmp/hall.wav"));
    slot.WriteAudioToDevice();
  }
  // Looked up on each call, and null while the connection has no voice window, as the USB one has
  // none in the first test.
  AudioCenter* center() const { return window->audioWindow(kRemoteConnection, kNorvel); }
  int sentOf(int requestId) const {
    int count = 0;
    for (const auto& sent : fake->sent) count += sent.requestId == requestId;
    return count;
  }
};

TEST_F(VoiceRemoteTest, TheSlotListFillsTheRemoteWindowAndOnlyTheRemoteChoices) {
  answerList({{0, 300}, {2, 10}, {9, 1}});
  ASSERT_NE(center(), nullptr);
  EXPECT_EQ(window->audioWindow(kUsbConnection, kNorvel), nullptr);
  EXPECT_EQ(center()->slot(0).view(), SlotView::Stored);
  EXPECT_EQ(center()->slot(0).voice.fileSize, 6004u);
  EXPECT_EQ(center()->slot(1).view(), SlotView::Empty);
  // Choices are slot numbers counted from 1 and sorted as text, so slots 0, 2 and 9 give 1, 10, 3.
  EXPECT_EQ(window->AudiolistRemoteNorvel, (QStringList{"1", "10", "3"}));
  EXPECT_EQ(window->AudiolistHidNorvel.size(), 16);
  // The columns show the remote page's list; the USB page's list is untouched by it.
  EXPECT_EQ(window->panelPages->zoneGrids().voiceChoices(), (QStringList{"None", "1", "10", "3"}));
  window->SelectedDevicePage = kUsbConnection;
  // Action 1 adds a choice: slot index 4 becomes "5" in the remote list, although the USB page is
  // the selected one.
  window->RenewAudioList(1, 4, kRemoteConnection);
  EXPECT_EQ(window->panelPages->zoneGrids().voiceChoices(), (QStringList{"None", "1", "10", "3"}));
  EXPECT_TRUE(window->AudiolistRemoteNorvel.contains("5"));
}

TEST_F(VoiceRemoteTest, AReadCompletesWithItsStatusAndTheBytesInTheImage) {
  answerList({{0, 300}});
  AudioFileControl& slot = center()->slot(0);
  slot.DownloadFromDevice();
  ASSERT_EQ(fake->lastRequest(), RemoteRequest::AudioRead);
  // Address and size. Slots lie 6004 bytes apart from 32768, so slot 1 is at 38772 and slot 3 at
  // 32768 + 3 * 6004 = 50780, as the write and delete tests expect.
  EXPECT_EQ(fake->sent.back().data, "32768:6004");
  EXPECT_EQ(slot.AudioIsActive, AudioFileControl::Reading);
  const QByteArray message = sim::storedVoiceMessage(sim::Family::Panel, 300);
  // The flag says more is to come; the remaining 2004 bytes arrive with it set, and that ends the
  // read.
  fake->reply(RemoteRequest::AudioRead, message.left(4000), false);
  fake->reply(RemoteRequest::AudioRead, message.mid(4000), true);
  EXPECT_EQ(remote().statusCode, 44);
  EXPECT_EQ(slot.AudioIsActive, 0);
  EXPECT_EQ(slot.view(), SlotView::Listen);
  EXPECT_EQ(slot.fileBox(), "Audio_No1.wav");
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(slot.voice.image.data()), 6004), message);
}

TEST_F(VoiceRemoteTest, AWriteIsCheckedByTheSlotListThatFollowsIt) {
  answerList({});
  AudioFileControl& slot = center()->slot(1);
  writeHallMessage(slot);
  ASSERT_EQ(fake->lastRequest(), RemoteRequest::AudioWrite);
  EXPECT_EQ(fake->sent.back().data.left(10), "38772:604:");
  // The ten characters of address and size are followed by the raw message, with nothing after it.
  EXPECT_EQ(fake->sent.back().data.size(), 10 + 604);
  fake->reply(RemoteRequest::AudioWrite, "OK\r\n");
  // The device's OK does not finish the write: the slot asks for the list again and settles only
  // when its message is found there.
  ASSERT_EQ(fake->lastRequest(), RemoteRequest::AudioList);
  // The list that follows settles this slot only, even though it says slot 0 holds nothing now.
  center()->slot(0).AudioExistsInDevice = 1;
  fake->reply(RemoteRequest::AudioList, slotList({{1, 30}}));
  EXPECT_EQ(remote().statusCode, 47);
  EXPECT_EQ(slot.AudioExistsInDevice, 1);
  EXPECT_EQ(slot.UploadedFromPC, 0);
  EXPECT_EQ(center()->slot(0).AudioExistsInDevice, 1);

  // A refused write ends with its status.
  writeHallMessage(slot);
  fake->reply(RemoteRequest::AudioWrite, "ERROR\r\n");
  // A refusal ends the write at once, with no list asked for, and leaves the slot free for the
  // next action.
  EXPECT_EQ(remote().statusCode, 49);
  EXPECT_EQ(slot.AudioIsActive, 0);
}

TEST_F(VoiceRemoteTest, AReadPartArrivingDuringAWriteLeavesTheWriteAlone) {
  answerList({});
  AudioFileControl& slot = center()->slot(1);
  writeHallMessage(slot);
  ASSERT_EQ(slot.AudioIsActive, AudioFileControl::Writing);
  // A part of an earlier read handed on late, even one that says it is the last.
  center()->RemoteUploadAudioData(true, 0, QByteArray(600, char(0x55)));
  EXPECT_EQ(slot.AudioIsActive, AudioFileControl::Writing);
  const VoiceImage voice = hallMessage();
  EXPECT_TRUE(std::equal(voice.image.begin(), voice.image.begin() + voice.fileSize, slot.voice.image.begin()));
  EXPECT_NE(remote().statusCode, 44);
  // The write then goes through its usual two steps, which shows the late part did not disturb its
  // state.
  fake->reply(RemoteRequest::AudioWrite, "OK\r\n");
  fake->reply(RemoteRequest::AudioList, slotList({{1, 30}}));
  EXPECT_EQ(remote().statusCode, 47);
}

TEST_F(VoiceRemoteTest, ADeleteEndsByItsAnswer) {
  answerList({{3, 50}});
  AudioFileControl& slot = center()->slot(3);
  slot.DeleteAudioFile();
  ASSERT_EQ(fake->lastRequest(), RemoteRequest::AudioDelete);
  EXPECT_EQ(fake->sent.back().data, "50780:2:");
  // Unlike a write, a delete settles on this answer alone, without a new slot list.
  fake->reply(RemoteRequest::AudioDelete, "OK\r\n");
  EXPECT_EQ(remote().statusCode, 48);
  EXPECT_EQ(slot.view(), SlotView::Empty);
  EXPECT_FALSE(window->AudiolistRemoteNorvel.contains("4"));
}

TEST_F(VoiceRemoteTest, SaveAllIsNotOfferedOnTheRemotePage) {
  answerList({});
  // A slot with a message loaded gives the button something to save, so the refusal comes from the
  // page and not from empty slots.
  center()->slot(2).loadMessage(VoiceImage{}, QStringLiteral("/tmp/x.wav"));
  const std::size_t before = fake->sent.size();
  window->button260_Click();
  EXPECT_EQ(shown.texts.last(), "Not available for Remote Configuration.");
  EXPECT_EQ(shown.captions.last(), "Information");
  // The refusal comes before anything is sent: the count of packets has not moved.
  EXPECT_EQ(fake->sent.size(), before);
}

}  // namespace

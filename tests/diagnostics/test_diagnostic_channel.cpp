// The one sender of diagnostic requests and the check of received messages, over recorded links:
// no key, no traffic; a request the device cannot unstuff whole is still sent and logged once.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include "app/form1.h"
#include "core/error_log.h"
#include "diagnostics/diagnostic_channel.h"
#include "diagnostics/diagnostic_cipher.h"
#include "sim/sim_formats_diagnostic.h"
#include "support/program_folder_fixture.h"

namespace {

namespace diag = sim::diagnostic;

// A log file that cannot be opened reads as an empty string, so count() gives 0 and contains()
// gives false before anything has been logged.
QString todaysErrorLog() {
  QFile file(ErrorLog::fileNameFor(QDate::currentDate()));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class DiagnosticSenderTest : public ProgramFolderTest {
 protected:
  DiagnosticChannel::Hooks hooks() {
    DiagnosticChannel::Hooks h;
    // The connection number indexes the two records directly, so the channel may ask for 0 or 1
    // and nothing else. It gets a reference, so a code set later by setAdminCode is seen at the
    // next send.
    h.record = [this](int connection) -> ConnectionRecord& { return records[connection]; };
    h.writeToHid = [this](const QByteArray& bytes) {
      written.push_back(bytes);
      return true;
    };
    h.hidConnected = [] { return true; };
    h.remoteRequest = [this](int request, const QByteArray& frame) {
      remoteSent.push_back({request, frame});
      return true;
    };
    return h;
  }
  // qstrncpy ends the text with a zero within the size of the field, so a longer code would be cut
  // rather than run into the next member.
  void setAdminCode(const char* code) { qstrncpy(records[0].adminCode, code, sizeof records[0].adminCode); }
  // The device's answer to this key, as the USB link delivers it without its final byte.
  QByteArray answerOnWire(const diag::Bytes& plain, const char* adminCode) {
    // The key is dereferenced unchecked, so adminCode must be one that yields a key, such as
    // "1234".
    const diag::Bytes wire = diag::toWire(plain, *diag::keyFor(adminCode, diag::defaultCodeTable()));
    return QByteArray(reinterpret_cast<const char*>(wire.data()), qsizetype(wire.size()));
  }

  ConnectionRecord records[2]{};
  std::vector<QByteArray> written;
  std::vector<std::pair<int, QByteArray>> remoteSent;
  // Declared last because the hooks capture this: the records and both lists exist before the
  // channel and outlive it.
  DiagnosticChannel channel{hooks()};
};

TEST_F(DiagnosticSenderTest, WithoutAKeyNothingIsSentNothingIsTakenAndTheRefusalIsLoggedOnce) {
  // Right length but one letter, so no key can be built from it. Two different object codes are
  // then refused, and still one line is logged.
  setAdminCode("12a4");
  records[0].pageType = 14;
  EXPECT_EQ(channel.SendDiagnosticRequest(kUsbConnection, 0x0701), "Failed");
  EXPECT_EQ(channel.SendDiagnosticRequest(kUsbConnection, 0x0104), "Failed");
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(todaysErrorLog().count("no key"), 1);
  // The refusal may be logged, but the admin code itself must stay out of the log.
  EXPECT_FALSE(todaysErrorLog().contains("12a4"));
  const QByteArray answer = answerOnWire(diag::answerFrame(0x0701, 0, {diag::int32(1)}), "1234");
  EXPECT_FALSE(channel.CheckHIDForDiagnosticPackets(answer.constData(), int(answer.size())));

  // A key can be built again: the same answer is taken, and a later refusal is logged anew.
  setAdminCode("1234");
  EXPECT_EQ(channel.SendDiagnosticRequest(kUsbConnection, 0x0701), "Send OK");
  EXPECT_TRUE(channel.CheckHIDForDiagnosticPackets(answer.constData(), int(answer.size())));
  // The successful send in between has re-armed the message, so this second loss of the key brings
  // the count from 1 to 2.
  setAdminCode("");
  channel.SendDiagnosticRequest(kUsbConnection, 0x0701);
  EXPECT_EQ(todaysErrorLog().count("no key"), 2);
}

TEST_F(DiagnosticSenderTest, TheRemoteLinkGetsThePlainFrameAndTheEndByte) {
  // The records are still zeroed here: the remote link needs no admin code, because its frame is
  // not enciphered.
  EXPECT_EQ(channel.SendDiagnosticRequest(kRemoteConnection, 0x0701), "Send OK");
  ASSERT_EQ(remoteSent.size(), 1u);
  EXPECT_EQ(remoteSent[0].first, kRemoteDiagnosticRead);
  const diag::Bytes expected = diag::requestFrame(0, 0x0701, {});
  EXPECT_EQ(remoteSent[0].second, QByteArray(reinterpret_cast<const char*>(expected.data()),
                                             qsizetype(expected.size())) + '\x0D');
  EXPECT_EQ(channel.SendDiagnosticRequest(kRemoteConnection, 0x0103), "") << "never read";
  EXPECT_EQ(remoteSent.size(), 1u);
}

TEST_F(DiagnosticSenderTest, ARequestWhoseCipherTextHoldsAStuffingPairIsSentAndLoggedOncePerCode) {
  setAdminCode("1234");
  // The first object code whose read request enciphers to a pair the device unstuffs to one byte.
  const auto key = diag::keyFor("1234", diag::defaultCodeTable());
  // Repeats the sender's steps up to stuffing. A read request fills one 16-byte block with 15
  // neighbouring pairs, and 2 of 65536 pair values matter, so about one code in 2200 qualifies and
  // the search below 0x10000 can expect a hit.
  const auto holdsPair = [&](uint32_t code) {
    const diag::Bytes cipher = diag::aesBlocks(diag::requestFrame(0, code, {}), *key, true);
    for (std::size_t i = 0; i + 1 < cipher.size(); ++i)
      if ((cipher[i] == 0x7A && cipher[i + 1] == 0x5E) || (cipher[i] == 0x7B && cipher[i + 1] == 0x5F))
        return true;
    return false;
  };
  uint32_t code = 1;
  while (code < 0x10000 && !holdsPair(code)) ++code;
  // Stops the test if the search ran out, since the code would then be 0x10000 and prove nothing.
  ASSERT_LT(code, 0x10000u);
  ASSERT_FALSE(holdsPair(0x0701));
  EXPECT_EQ(channel.SendDiagnosticRequest(kUsbConnection, code), "Send OK");
  EXPECT_EQ(channel.SendDiagnosticRequest(kUsbConnection, code), "Send OK");
  EXPECT_EQ(written.size(), 2u);
  // The code is logged as at least four upper-case hex digits; 0x1a3 would appear as 01A3.
  // toUpper() applies to the number alone, not to the text before it.
  const QString line = QStringLiteral("diagnostic request cannot be carried: object ") +
                       QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
  EXPECT_EQ(todaysErrorLog().count(QStringLiteral("cannot be carried")), 1);
  EXPECT_TRUE(todaysErrorLog().contains(line)) << line.toStdString();
  EXPECT_EQ(channel.SendDiagnosticRequest(kUsbConnection, 0x0701), "Send OK");
  EXPECT_EQ(todaysErrorLog().count(QStringLiteral("cannot be carried")), 1) << "0x0701 travels whole";
}

class DiagnosticStartupTest : public ProgramFolderTest {};

TEST_F(DiagnosticStartupTest, TheKeyTableOfResDatIsInForceOnceTheWindowHasStarted) {
  installDefaultResources();
  writeFile(QStringLiteral("Resources/res.dat"),
            readFile(QStringLiteral("Resources/res.dat")) + "codeTable[3]=0x01020304\r\n");
  {
    Form1 window;
    window.show();
    EXPECT_EQ(CodeTable()[3], 0x01020304u);
    EXPECT_EQ(CodeTable()[4], DefaultCodeTable()[4]);
  }
  // The table in force outlives the window, so it is put back for the tests that follow.
  SetCodeTable(DefaultCodeTable());
}

}  // namespace

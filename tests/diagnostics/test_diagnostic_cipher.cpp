/*
 * Checks how an admin code and a ten-entry table become an AES key, and how frames travel
 * enciphered under that key. Most expectations come from a simulated device with its own key,
 * cipher and stuffing routines, so an error would have to occur on both sides to pass unseen.
 * Outgoing frames are padded, enciphered, stuffed and closed with 0x0D; incoming ones take the
 * reverse path and are then decoded. The code table in force is shared by the whole process, so
 * tests that replace it must restore the defaults.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "core/state_block.h"
#include "diagnostics/diagnostic_cipher.h"
#include "sim/sim_formats_diagnostic.h"
#include "support/program_folder_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes, so the result stays valid after a temporary packet or frame that owned the
// view is gone.
Bytes bytesOf(std::span<const uint8_t> view) { return Bytes(view.begin(), view.end()); }

// The terminator is left out, so the length of the span is the number of characters in the code.
std::span<const char> code(const char* text) { return {text, std::strlen(text)}; }

// The four little-endian words of a key.
std::array<uint32_t, 4> wordsOf(const DiagnosticKey& key) {
  // The first byte of each group is the lowest: 44 33 22 11 gives 0x11223344. The words start at
  // zero because the bytes are ORed in.
  std::array<uint32_t, 4> words{};
  for (std::size_t i = 0; i < 16; ++i) words[i / 4] |= uint32_t(key[i]) << (8 * (i % 4));
  return words;
}

}  // namespace

TEST(DiagnosticCipherBlock, ReproducesTheFips197Aes128Example) {
  const DiagnosticKey key = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                             0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
  const std::array<uint8_t, 16> plain = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                         0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  const std::array<uint8_t, 16> cipher = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                                          0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
  // Both calls work in place, so the plain text is copied first and the same block is taken to the
  // cipher text and back.
  std::array<uint8_t, 16> block = plain;
  ASSERT_TRUE(aes_encrypt(block, key));
  EXPECT_EQ(block, cipher);
  ASSERT_TRUE(aes_decrypt(block, key));
  EXPECT_EQ(block, plain);
}

TEST(DiagnosticKey, IsBuiltFromTheTableAndTheDigitsAsTheDeviceBuildsIt) {
  const DiagnosticCodeTable& table = DefaultCodeTable();
  EXPECT_EQ(table, sim::diagnostic::defaultCodeTable())
      << "the tool and the devices share one table";
  // The character code is added, not the digit's value: '7' is 55, so the result is table[7] + 55.
  EXPECT_EQ(generateKey('7', table), table[7] + 55u);

  const auto four = CreateEncryptionKey(code("8517"), table);
  ASSERT_TRUE(four);
  // The four digits give the four words in order; the first word of "8517" is table[8] + 56.
  EXPECT_EQ(wordsOf(*four), (std::array<uint32_t, 4>{table[8] + '8', table[5] + '5', table[1] + '1',
                                                     table[7] + '7'}));
  const auto six = CreateEncryptionKey(code("851700"), table);
  ASSERT_TRUE(six);
  // The two extra digits add their table entries to words 0 and 1, without the character code.
  // Here both are 0, so each word grows by table[0] and not by table[0] + 48.
  EXPECT_EQ(wordsOf(*six)[0], wordsOf(*four)[0] + table[0]);
  EXPECT_EQ(wordsOf(*six)[1], wordsOf(*four)[1] + table[0]);
  EXPECT_EQ(wordsOf(*six)[2], wordsOf(*four)[2])
      << "words 2 and 3 follow the third and fourth digit alone";
  EXPECT_EQ(wordsOf(*six)[3], wordsOf(*four)[3]);

  // A wrapping sum: the largest entries still give a key the device agrees with.
  const DiagnosticCodeTable wide = {0xFFFFFFFFu, 0xFFFFFFF0u, 2, 3, 4, 5, 6, 7, 8, 9};
  for (const char* admin : {"0000", "101010", "9638", "963800"}) {
    const sim::diagnostic::CodeTable simWide(wide);
    EXPECT_EQ(CreateEncryptionKey(code(admin), wide), sim::diagnostic::keyFor(admin, simWide))
        << admin;
    EXPECT_EQ(CreateEncryptionKey(code(admin), table), sim::diagnostic::keyFor(admin, table))
        << admin;
  }
}

TEST(DiagnosticKey, NoKeyForACodeThatIsNotFourOrSixDigits) {
  // The bad characters sit at different places, and ':' is the character right after '9', so it
  // catches a range check that is off by one.
  for (const char* admin : {"", "851", "85170", "8517000", "85a7", "8517 0", "-517", "85:7"})
    EXPECT_FALSE(CreateEncryptionKey(code(admin), DefaultCodeTable())) << '"' << admin << '"';
  // The connection record's field is read up to its terminator and never past its seven bytes.
  ConnectionRecord connection{};
  // Fills the whole field so that no zero ends it: the reader must stop after seven characters,
  // and seven is not a permitted length.
  std::memset(connection.adminCode, '5', sizeof(connection.adminCode));
  EXPECT_FALSE(CreateEncryptionKey(connection)) << "seven digits without a terminator";
  // Six digits and the terminator fill the seven bytes exactly, the longest code the field can
  // hold.
  copyToField(connection.adminCode, "963800");
  EXPECT_TRUE(CreateEncryptionKey(connection));
}

using DiagnosticCodeTableSetting = ProgramFolderTest;

TEST_F(DiagnosticCodeTableSetting, ComesFromResDatWithTheDefaultsAsFallback) {
  const DiagnosticCodeTable& defaults = DefaultCodeTable();
  EXPECT_EQ(CodeTableFromSettings({}), defaults);
  // Hexadecimal and decimal values are both accepted, and 4000000000 lies above the signed 32-bit
  // range. A value that is no number, index 12 and index x are passed over without disturbing the
  // other entries.
  const DiagnosticCodeTable read = CodeTableFromSettings(
      {QStringLiteral("header=default"), QStringLiteral("codeTable[0]=0x11223344"),
       QStringLiteral("codeTable[9]=4000000000"), QStringLiteral("codeTable[3]=lots"),
       QStringLiteral("codeTable[12]=1"), QStringLiteral("codeTable[x]=5")});
  DiagnosticCodeTable expected = defaults;
  expected[0] = 0x11223344u;
  expected[9] = 4000000000u;
  EXPECT_EQ(read, expected);
  EXPECT_EQ(CodeTableFromSettings(CodeTableSettingLines(expected)), expected)
      << "written lines read back";
}

class DiagnosticChannelTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The record feeds the tool's side and key_ the device's side, so both must be set from the
    // same code.
    copyToField(connection_.adminCode, "851700");
    key_ = *sim::diagnostic::keyFor("851700", sim::diagnostic::defaultCodeTable());
  }
  void TearDown() override {
    // Done here and not at the end of a test, because TearDown also runs when an ASSERT has left
    // the test early.
    SetCodeTable(DefaultCodeTable());
    ProgramFolderTest::TearDown();
  }
  QByteArray errorLog() const {
    QFile file(ErrorLog::fileNameFor(QDate::currentDate()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  ConnectionRecord connection_{};
  std::array<uint8_t, 16> key_{};
};

TEST_F(DiagnosticChannelTest, RequestsReachTheDevicePaddedEncipheredAndStuffed) {
  struct Case {
    DiagnosticFrame frame;
    std::size_t padded;
  };
  // A read request is 16 bytes long and fills its block, so it gets no padding at all. The write
  // request has 23 bytes and is filled up to 32.
  const std::vector<Case> cases = {{BuildDiagnosticRequest(DiagRead, kObjectList), 16},
                                   {BuildDiagnosticRequest(DiagRead, 0x0205), 16},
                                   {BuildDiagnosticWriteRequest(0x0401, 3, true), 32}};
  for (const Case& c : cases) {
    const auto packet = EncipherDiagnosticFrame(c.frame.view(), connection_);
    ASSERT_TRUE(packet);
    const Bytes wire = bytesOf(packet->view());
    // An 0x0D inside the cipher text would end the packet early for the receiver, so stuffing must
    // have replaced it.
    EXPECT_EQ(std::count(wire.begin(), wire.end(), 0x0D), 1) << "the end byte is the only 0x0D";
    EXPECT_EQ(wire.back(), 0x0D);
    EXPECT_EQ(std::count(wire.begin(), wire.end(), 0x0A), 0);
    const Bytes body(wire.begin(), wire.end() - 1);
    // The size is taken after unstuffing, since each escaped byte makes the wire form one byte
    // longer.
    EXPECT_EQ(sim::diagnostic::unstuff(body).size(), c.padded);
    // The device deciphers the padding too: a write request carries nine 'H' after its CRC.
    const Bytes deciphered =
        sim::diagnostic::aesBlocks(sim::diagnostic::unstuff(body), key_, false);
    EXPECT_EQ(Bytes(deciphered.begin(), deciphered.begin() + c.frame.length),
              bytesOf(c.frame.view()));
    EXPECT_TRUE(std::all_of(deciphered.begin() + c.frame.length, deciphered.end(),
                            [](uint8_t b) { return b == 'H'; }));
    // fromWire finds the end of the frame from its length word, so the padding is gone from its
    // result.
    EXPECT_EQ(sim::diagnostic::fromWire(body, key_), bytesOf(c.frame.view()));
  }
}

TEST_F(DiagnosticChannelTest, StuffsCipherBytesThatLookLikeLineEnds) {
  // Try object codes until one enciphers to a block holding 0x0A or 0x0D.
  for (uint32_t object = 1; object < 4096; ++object) {
    const DiagnosticFrame frame = BuildDiagnosticRequest(DiagRead, object);
    // The block holds the complete frame, because a read request is exactly 16 bytes; the cipher
    // text is therefore the one the sender will produce.
    std::array<uint8_t, 16> block{};
    std::copy_n(frame.bytes.begin(), 16, block.begin());
    ASSERT_TRUE(aes_encrypt(block, *CreateEncryptionKey(connection_)));
    if (std::none_of(block.begin(), block.end(), [](uint8_t b) { return b == 0x0A || b == 0x0D; }))
      continue;
    const Bytes wire = bytesOf(EncipherDiagnosticFrame(frame.view(), connection_)->view());
    // 16 cipher bytes and the end byte make 17, and each escaped byte adds one more.
    EXPECT_GT(wire.size(), 17u) << "stuffing made it longer";
    EXPECT_EQ(std::count(wire.begin(), wire.end(), 0x0D), 1);
    EXPECT_EQ(sim::diagnostic::fromWire(Bytes(wire.begin(), wire.end() - 1), key_),
              bytesOf(frame.view()));
    // One such block is enough; the failure below is reached when all 4095 codes gave none.
    return;
  }
  FAIL() << "no object code enciphers to a line-end byte";
}

TEST_F(DiagnosticChannelTest, AnswersFromTheDeviceDecipherAndDecode) {
  namespace d = sim::diagnostic;
  // Object code 0 marks the object list, whose items are the codes of the objects that can be
  // asked for.
  const Bytes answer = d::answerFrame(0, 0, {d::int32(0x0101), d::int32(0x0205), d::int32(0x0401)});
  Bytes wire = d::toWire(answer, key_);
  wire.push_back(0x0A);  // the line feed the reassembly ends on; the dispatch drops the last byte
  const auto frame =
      DecipherDiagnosticMessage(std::span<const uint8_t>(wire).first(wire.size() - 1), connection_);
  ASSERT_TRUE(frame);
  EXPECT_EQ(bytesOf(frame->view()), answer);
  const auto decoded = DecodeDiagnosticAnswer(frame->view());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->items.size(), 3u);
  EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(DiagnosticChannelTest, DropsAnswersThatDoNotDecipherWithALogLineAndTextRepliesSilently) {
  namespace d = sim::diagnostic;
  const Bytes answer = d::answerFrame(0x0205, 0, {d::float32(12.25f)});
  const Bytes wire = d::toWire(answer, key_);

  ConnectionRecord wrongCode{};
  // Differs from the right code in the last digit alone, which still changes one word of the key
  // and so the whole deciphered block.
  copyToField(wrongCode.adminCode, "851701");
  EXPECT_FALSE(DecipherDiagnosticMessage(wire, wrongCode));
  EXPECT_TRUE(errorLog().contains("Diagnostic answer dropped")) << "a wrong key is logged";

  // Entry 8 belongs to the first digit of "851700", so changing it gives another key for the same
  // admin code.
  SetCodeTable(CodeTableFromSettings({QStringLiteral("codeTable[8]=12345")}));
  EXPECT_FALSE(DecipherDiagnosticMessage(wire, connection_)) << "a device with another table";
  SetCodeTable(DefaultCodeTable());

  ConnectionRecord noCode{};
  EXPECT_FALSE(DecipherDiagnosticMessage(wire, noCode));
  EXPECT_TRUE(errorLog().contains("admin code is not 4 or 6 digits"));

  Bytes padded = answer;
  // The answer has 21 bytes: 14 up to its items, 5 for the float and 2 for the CRC. It fills two
  // blocks, so the first block alone deciphers correctly but holds less than its length word
  // announces.
  padded.resize(32, 'H');
  const Bytes blocks = d::aesBlocks(padded, key_, true);
  Bytes truncated = d::stuff(Bytes(blocks.begin(), blocks.begin() + 16));  // the first block only
  truncated.push_back(0x0D);
  EXPECT_FALSE(DecipherDiagnosticMessage(truncated, connection_));
  EXPECT_TRUE(errorLog().contains("truncated"));

  // The earlier drops have filled the log; it is removed so that the emptiness check below sees
  // the last two calls alone.
  QFile::remove(ErrorLog::fileNameFor(QDate::currentDate()));
  const std::string text = "GSM Norvel V1.05.0\r";
  EXPECT_FALSE(DecipherDiagnosticMessage(Bytes(text.begin(), text.end()), connection_));
  EXPECT_FALSE(DecipherDiagnosticMessage(Bytes{}, connection_));
  EXPECT_TRUE(errorLog().isEmpty()) << "ordinary replies are not diagnostic packets";
}

TEST_F(DiagnosticChannelTest, LoadsTheTableFromResDat) {
  // The reader has to get past the byte order mark, the CRLF line ends and settings that are not
  // table entries.
  writeFile(QStringLiteral("Resources/res.dat"),
            "\xEF\xBB\xBFheader=default\r\ncodeTable[2]=0x00000007\r\nremote=off\r\n");
  LoadCodeTable();
  DiagnosticCodeTable expected = DefaultCodeTable();
  expected[2] = 7;
  EXPECT_EQ(CodeTable(), expected);
  EXPECT_EQ(
      sim::diagnostic::codeTableFromResDat(path(QStringLiteral("Resources/res.dat")).toStdString()),
      expected)
      << "the simulated device keys from the same file";
  QFile::remove(path(QStringLiteral("Resources/res.dat")));
  // Loading again without the file must bring entry 2 back to its default and not keep the 7 read
  // before.
  LoadCodeTable();
  EXPECT_EQ(CodeTable(), DefaultCodeTable()) << "no file: the defaults";
}

TEST_F(DiagnosticChannelTest, AWholeExchangeWithTheDeviceOverTheCipheredChannel) {
  namespace d = sim::diagnostic;
  // The tool asks for the object list; the device deciphers the request and answers it.
  const auto request =
      EncipherDiagnosticFrame(BuildDiagnosticRequest(DiagRead, kObjectList).view(), connection_);
  ASSERT_TRUE(request);
  const Bytes wire = bytesOf(request->view());
  const auto plain = d::fromWire(Bytes(wire.begin(), wire.end() - 1), key_);
  ASSERT_TRUE(plain);
  const auto asked = d::parseRequest(*plain);
  ASSERT_TRUE(asked);
  ASSERT_EQ(asked->objectCode, 0u);
  const Bytes answer = d::answerFrame(0, 0, {d::int32(0x0101), d::int32(0x0103), d::int32(0x0205)});
  Bytes reply = d::toWire(answer, key_);
  reply.push_back(0x0A);
  // The tool deciphers the reply, decodes it and sends a write for one of the listed objects.
  const auto frame = DecipherDiagnosticMessage(
      std::span<const uint8_t>(reply).first(reply.size() - 1), connection_);
  ASSERT_TRUE(frame);
  const auto list = DecodeDiagnosticAnswer(frame->view());
  ASSERT_TRUE(list);
  // Fatal on purpose, as the third item is indexed below.
  ASSERT_EQ(list->items.size(), 3u);
  const auto write = EncipherDiagnosticFrame(
      BuildDiagnosticWriteRequest(list->items[2].number, 1, true).view(), connection_);
  ASSERT_TRUE(write);
  const Bytes writeWire = bytesOf(write->view());
  const auto written =
      d::parseRequest(*d::fromWire(Bytes(writeWire.begin(), writeWire.end() - 1), key_));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->type, 1u);
  EXPECT_EQ(written->objectCode, 0x0205u);
  ASSERT_EQ(written->items.size(), 2u);
  EXPECT_EQ(written->items[0].number, 1u);
  // The boolean travels as 0xFF for true, and the device reads it as 1.
  EXPECT_EQ(written->items[1].number, 1u);
}

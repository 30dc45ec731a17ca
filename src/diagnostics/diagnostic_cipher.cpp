/*
 * Turns plain diagnostic frames into stuffed AES-128 packets for the USB link and back, with a key
 * derived from the admin code and a table of constants. Outgoing frames are padded, enciphered,
 * stuffed and ended, in that order; incoming ones are unstuffed, deciphered, then checked for
 * length and CRC. The table in force is the shared state: LoadCodeTable replaces it from res.dat,
 * and a key made from a connection record uses a copy taken under the lock. Both ends must derive
 * the same key, so a table or admin code that differs makes messages fail these checks.
 */
#include "diagnostics/diagnostic_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/error_log.h"
#include "core/program_folder.h"

namespace {

const QString kCodeTableKey = QStringLiteral("codeTable");

std::mutex tableLock;
// Guarded by tableLock. DefaultCodeTable keeps its table in a function-local static, so this
// start-up call does not depend on the order in which globals are built.
DiagnosticCodeTable tableInForce = DefaultCodeTable();

// Wipes a key copy when it goes out of scope: keys are built per message and never kept.
struct KeyGuard {
  // A reference, so the wipe reaches the caller's key. The key must be declared before its guard,
  // since locals are destroyed in reverse order.
  DiagnosticKey& key;
  ~KeyGuard() { OPENSSL_cleanse(key.data(), key.size()); }
};

// AES-128 over whole blocks, each block on its own.
bool cipherBlocks(std::span<uint8_t> data, const DiagnosticKey& key, bool encipher) {
  if (data.size() % 16 != 0) return false;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          &EVP_CIPHER_CTX_free);
  int written = 0;
  int finalBytes = 0;
  // Works in place, input and output being the same buffer. Padding is switched off before the
  // update, because the default would add a block when enciphering and try to strip padding when
  // deciphering. The chain stops at the first failing step, a failed allocation included.
  const bool done =
      context &&
      EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr,
                        encipher ? 1 : 0) == 1 &&
      EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1 &&
      EVP_CipherUpdate(context.get(), data.data(), &written, data.data(), int(data.size())) == 1 &&
      EVP_CipherFinal_ex(context.get(), data.data() + written, &finalBytes) == 1;
  if (!done) ErrorToFile(QStringLiteral("Diagnostic cipher: the AES library refused the block"));
  return done;
}

// The bytes of an admin code field up to its terminator.
std::span<const char> codeOf(const ConnectionRecord& connection) {
  const char* code = connection.adminCode;
  return {code, strnlen(code, sizeof(connection.adminCode))};
}

// Stuffed diagnostic packets carry no line feed and end with the one 0x0D; the body before it
// unstuffs to whole cipher blocks. Text replies (almost) never look like that, so only messages
// of this shape are worth a log line when they fail.
bool shapedLikeDiagnosticPacket(std::span<const uint8_t> received) {
  const auto end = std::find(received.begin(), received.end(), kDiagnosticEndByte);
  if (end == received.begin() || std::find(received.begin(), end, 0x0A) != end) return false;
  const std::size_t stuffed = std::size_t(end - received.begin());
  std::size_t pairs = 0;
  for (std::size_t i = 0; i + 1 < stuffed; ++i) {
    const bool pair = (received[i] == 0x7A && received[i + 1] == 0x5E) ||
                      (received[i] == 0x7B && received[i + 1] == 0x5F);
    if (pair) {
      ++pairs;
      ++i;
    }
  }
  // Each pair stands for one byte: 17 bytes with one pair leave 16, a whole block.
  return (stuffed - pairs) % 16 == 0;
}

}  // namespace

const DiagnosticCodeTable& DefaultCodeTable() {
  static const DiagnosticCodeTable table = {0x5A3C96E1u, 0x1F4B7D20u, 0xC3E85A17u, 0x7B2F0C94u,
                                            0xE61D43A8u, 0x2C97B56Fu, 0x94A0E13Du, 0x48F62B7Cu,
                                            0xB53E8D02u, 0x0D71C4F9u};
  return table;
}

// Returns a copy, so a key being built is not touched by a later SetCodeTable.
DiagnosticCodeTable CodeTable() {
  std::lock_guard lock(tableLock);
  return tableInForce;
}

void SetCodeTable(const DiagnosticCodeTable& table) {
  std::lock_guard lock(tableLock);
  tableInForce = table;
}

// Starts from the defaults and overwrites entry by entry, so a bad line costs only its own entry;
// of two good lines for one index the later wins. For codeTable[3]=0x10 the text between the
// brackets gives index 3 and the text after the equals sign gives 16.
DiagnosticCodeTable CodeTableFromSettings(const QStringList& lines) {
  DiagnosticCodeTable table = DefaultCodeTable();
  for (const QString& line : lines) {
    if (!line.startsWith(kCodeTableKey + QLatin1Char('['))) continue;
    const qsizetype open = line.indexOf(QLatin1Char('['));
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    bool indexRead = false;
    const int index = close > open ? line.mid(open + 1, close - open - 1).toInt(&indexRead) : -1;
    bool valueRead = false;
    // Base 0 follows C prefixes: 0x10 is 16, while a leading zero as in 010 means octal, 8.
    const uint value = equals > close ? line.mid(equals + 1).trimmed().toUInt(&valueRead, 0) : 0;
    if (!indexRead || index < 0 || index >= int(table.size()) || !valueRead) {
      ErrorToFile(QStringLiteral("res.dat: unreadable %1 entry \"%2\"; the default is kept")
                      .arg(kCodeTableKey, line.left(std::max<qsizetype>(close + 1, 0))));
      continue;
    }
    table[std::size_t(index)] = value;
  }
  return table;
}

// Writes all entries in the form CodeTableFromSettings reads: index 3 with value 16 becomes
// codeTable[3]=0x00000010.
QStringList CodeTableSettingLines(const DiagnosticCodeTable& table) {
  QStringList lines;
  for (std::size_t i = 0; i < table.size(); ++i)
    lines << QStringLiteral("%1[%2]=0x%3")
                 .arg(kCodeTableKey)
                 .arg(i)
                 .arg(table[i], 8, 16, QLatin1Char('0'));
  return lines;
}

// If the file cannot be opened, lines stays empty and the default table replaces whatever was in
// force.
void LoadCodeTable() {
  QStringList lines;
  QFile file(ProgramFolder::file(QStringLiteral("Resources/res.dat")));
  if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream stream(&file);  // UTF-8, a byte-order mark is recognised
    while (!stream.atEnd()) lines << stream.readLine();
  }
  SetCodeTable(CodeTableFromSettings(lines));
}

// The digit must be '0' to '9', since it indexes the table unchecked; CreateEncryptionKey tests
// that first. '3' gives table[3] + 51.
uint32_t generateKey(char digit, const DiagnosticCodeTable& table) {
  return table[std::size_t(digit - '0')] + uint32_t(uint8_t(digit));
}

// Each of the first four digits makes one 32-bit word, and the four words become the 16 key bytes.
// A fifth digit is added to word 0 and a sixth to word 1, as the bare table entry without the
// character code.
std::optional<DiagnosticKey> CreateEncryptionKey(std::span<const char> adminCode,
                                                 const DiagnosticCodeTable& table) {
  const std::size_t length = adminCode.size();
  if (length != 4 && length != 6) return std::nullopt;
  if (!std::all_of(adminCode.begin(), adminCode.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::array<uint32_t, 4> words{};
  for (std::size_t i = 0; i < 4; ++i) words[i] = generateKey(adminCode[i], table);
  // The fifth and sixth digits of a long code strengthen words 0 and 1.
  for (std::size_t i = 4; i < length; ++i) words[i % 4] += table[std::size_t(adminCode[i] - '0')];
  DiagnosticKey key{};
  // Lowest byte first, whatever the host's byte order: word 0x11223344 gives 44 33 22 11.
  for (std::size_t w = 0; w < 4; ++w)
    for (std::size_t b = 0; b < 4; ++b) key[w * 4 + b] = uint8_t(words[w] >> (8 * b));
  OPENSSL_cleanse(words.data(), sizeof(words));
  return key;
}

std::optional<DiagnosticKey> CreateEncryptionKey(const ConnectionRecord& connection) {
  return CreateEncryptionKey(codeOf(connection), CodeTable());
}

bool aes_encrypt(std::span<uint8_t, 16> block, const DiagnosticKey& key) {
  return cipherBlocks(block, key, true);
}

bool aes_decrypt(std::span<uint8_t, 16> block, const DiagnosticKey& key) {
  return cipherBlocks(block, key, false);
}

std::optional<DiagnosticWirePacket> EncipherDiagnosticFrame(std::span<const uint8_t> plainFrame,
                                                            const DiagnosticKey& key) {
  if (plainFrame.empty() || plainFrame.size() > kDiagnosticFrameMax) return std::nullopt;
  std::array<uint8_t, kDiagnosticFrameMax> padded;
  padded.fill(kDiagnosticPadByte);
  std::copy(plainFrame.begin(), plainFrame.end(), padded.begin());
  // Rounds up to whole blocks: 17 bytes become 32, 16 stay 16. kDiagnosticFrameMax has to be a
  // multiple of 16 for the largest frame to fit in padded.
  const std::size_t blocks = (plainFrame.size() + 15) / 16 * 16;
  if (!cipherBlocks(std::span<uint8_t>(padded).first(blocks), key, true)) return std::nullopt;
  DiagnosticWirePacket packet;
  packet.length =
      encodeDiagnosticMessage(std::span<const uint8_t>(padded).first(blocks), packet.bytes);
  packet.bytes[packet.length++] = kDiagnosticEndByte;
  return packet;
}

std::optional<DiagnosticWirePacket> EncipherDiagnosticFrame(std::span<const uint8_t> plainFrame,
                                                            const ConnectionRecord& connection) {
  std::optional<DiagnosticKey> key = CreateEncryptionKey(connection);
  if (!key) {
    ErrorToFile(QStringLiteral("Diagnostic request not sent: the admin code is not 4 or 6 digits"));
    return std::nullopt;
  }
  KeyGuard wipe{*key};
  return EncipherDiagnosticFrame(plainFrame, *key);
}

std::optional<DiagnosticFrame> DecipherDiagnosticMessage(std::span<const uint8_t> received,
                                                         const DiagnosticKey& key) {
  std::array<uint8_t, kDiagnosticReceiveMax> plain{};
  const std::size_t n = decodeDiagnosticMessage(received, plain);
  // A partial last block is deciphered together with the zeros behind it and comes out garbled; a
  // frame that reaches into it is left to the length and CRC checks to refuse.
  const std::size_t blocks = (n + 15) / 16 * 16;
  const bool shaped = shapedLikeDiagnosticPacket(received);
  const auto drop = [shaped](const char* why) -> std::optional<DiagnosticFrame> {
    if (shaped)
      ErrorToFile(QStringLiteral("Diagnostic answer dropped: %1").arg(QLatin1String(why)));
    return std::nullopt;
  };
  if (n < 4) return drop("shorter than a length word and CRC");
  // cipherBlocks logs its own failure, so drop is not used here.
  if (!cipherBlocks(std::span<uint8_t>(plain).first(blocks), key, false)) return std::nullopt;
  const std::size_t length = ParseLen(plain.data());
  if (length > kDiagnosticLengthMax) return drop("length word past 252 (wrong key?)");
  // The 4 are the length word and the CRC: a length of 12 needs 16 bytes.
  if (length + 4 > n) return drop("truncated: length word past the bytes received");
  // Despite its name this tests only length and CRC, so it serves answers as well.
  if (!IsDiagnosticRequest(std::span<const uint8_t>(plain).first(n)))
    return drop("bad CRC-16 (wrong key?)");
  DiagnosticFrame frame;
  frame.length = length + 4;
  std::copy_n(plain.begin(), frame.length, frame.bytes.begin());
  return frame;
}

std::optional<DiagnosticFrame> DecipherDiagnosticMessage(std::span<const uint8_t> received,
                                                         const ConnectionRecord& connection) {
  std::optional<DiagnosticKey> key = CreateEncryptionKey(connection);
  if (!key) {
    if (shapedLikeDiagnosticPacket(received))
      ErrorToFile(QStringLiteral("Diagnostic answer dropped: the admin code is not 4 or 6 digits"));
    return std::nullopt;
  }
  KeyGuard wipe{*key};
  return DecipherDiagnosticMessage(received, *key);
}

#pragma once

// The cipher of diagnostic frames on the USB link: AES-128, each 16-byte block on its own with the
// same key (no chaining, no IV; the CRC-16 inside the plain frame is the integrity check). The key
// is never stored: it is built for each message from the device's admin code and the ten key
// constants `codeTable`, which the tool and the devices share. A plain frame goes out padded with
// 'H' to whole blocks, enciphered, stuffed and closed by the end byte 0x0D.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/state_block.h"
#include "diagnostics/diagnostic_message.h"

using DiagnosticCodeTable = std::array<uint32_t, 10>;
using DiagnosticKey = std::array<uint8_t, 16>;

inline constexpr uint8_t kDiagnosticPadByte = 'H';
inline constexpr uint8_t kDiagnosticEndByte = 0x0D;
// A plain frame padded to whole blocks, every byte stuffed to two, and the end byte.
inline constexpr std::size_t kDiagnosticWireMax = 2 * kDiagnosticFrameMax + 1;

// The key constants shipped with the tool, used unless the settings give others.
const DiagnosticCodeTable& DefaultCodeTable();
// The table in force, and the one place that changes it (start-up, after the settings are read).
DiagnosticCodeTable CodeTable();
void SetCodeTable(const DiagnosticCodeTable& table);

// The table given by "codeTable[i]=<value>" lines of res.dat (i 0..9, the value decimal or 0x
// hex); an entry that is missing or unreadable keeps its default, and an unreadable one is
// logged (by index, never by value).
DiagnosticCodeTable CodeTableFromSettings(const QStringList& lines);
// The lines that keep a table in res.dat.
QStringList CodeTableSettingLines(const DiagnosticCodeTable& table);
// Reads "Resources/res.dat" of the program folder and puts its table in force (the default when
// the file or its keys are missing).
void LoadCodeTable();

// Sum of the table entry selected by a digit and the digit's character code (wrapping).
uint32_t generateKey(char digit, const DiagnosticCodeTable& table);
// The key of an admin code of exactly 4 or 6 decimal digits; nothing for any other code, so no
// lookup can fall outside the table.
std::optional<DiagnosticKey> CreateEncryptionKey(std::span<const char> adminCode,
                                                 const DiagnosticCodeTable& table);
std::optional<DiagnosticKey> CreateEncryptionKey(const ConnectionRecord& connection);

// One 16-byte block in place. False only when the crypto library fails.
bool aes_encrypt(std::span<uint8_t, 16> block, const DiagnosticKey& key);
bool aes_decrypt(std::span<uint8_t, 16> block, const DiagnosticKey& key);

// A plain frame ready for the HID link.
struct DiagnosticWirePacket {
  std::array<uint8_t, kDiagnosticWireMax> bytes{};
  std::size_t length = 0;
  std::span<const uint8_t> view() const { return {bytes.data(), length}; }
};

// Pads, enciphers, stuffs and ends a plain frame for the device of `connection`; nothing (and a
// log line) when its admin code gives no key.
std::optional<DiagnosticWirePacket> EncipherDiagnosticFrame(std::span<const uint8_t> plainFrame,
                                                            const ConnectionRecord& connection);
std::optional<DiagnosticWirePacket> EncipherDiagnosticFrame(std::span<const uint8_t> plainFrame,
                                                            const DiagnosticKey& key);

// A received message (without its final byte) unstuffed and deciphered: the plain frame when its
// length word and CRC hold. Ordinary text replies pass through here too and are refused silently;
// a message shaped like a diagnostic packet that does not decipher (a wrong key, a bad CRC, a
// truncated frame) is refused with a log line.
std::optional<DiagnosticFrame> DecipherDiagnosticMessage(std::span<const uint8_t> received,
                                                         const ConnectionRecord& connection);
std::optional<DiagnosticFrame> DecipherDiagnosticMessage(std::span<const uint8_t> received,
                                                         const DiagnosticKey& key);

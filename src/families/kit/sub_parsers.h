#pragma once

#include <QByteArray>

#include <functional>
#include <initializer_list>
#include <vector>

// The reply parsers that several families share: each belongs to its own concern (SIM PIN, clock,
// Tessel ID, LAN module, supervision time, temperature, wireless, device files, voice, service
// mode), which plugs its handler into its slot. An empty slot does nothing, so every family can
// hand every reply to all the slots it names, whether that concern is there yet or not.
struct SharedReplyParsers {
  using TextParser = std::function<void(const char* text, int connection)>;
  TextParser ParsePinRequests;
  TextParser ParseClockpacket;
  TextParser ParseTesselId;
  TextParser ParseSivetSettings;
  TextParser ParseNstPacket;
  TextParser ParseTemperatureInfo;
  TextParser ParseRFpacket;
  TextParser ParsePolledReply;  // the answers to the polling requests
  TextParser ParseServiceModeState;  // given the text from "servicemode:" on
  std::function<void(const char* packet)> ParseLogDataPackets;
  // The voice window of a device type and connection, given the text from its keyword on.
  std::function<void(int deviceType, int connection, const char* fromWord)> AudioParser;
};

// The shared parsers a family hands its replies to, named in the order the family calls them.
enum class SubParser {
  Pin, Clock, TesselId, Sivet, Nst, Temperature, Wireless, DeviceFiles, Voice, Polled,
};
using HandOff = std::vector<SubParser>;

namespace HandOffs {
// Alarm panels: PIN, clock, Tessel ID, LAN module, supervision time, wireless, device files, voice,
// the polled values.
inline const HandOff kPanels{SubParser::Pin,      SubParser::Clock,       SubParser::TesselId,
                             SubParser::Sivet,    SubParser::Nst,         SubParser::Wireless,
                             SubParser::DeviceFiles, SubParser::Voice,    SubParser::Polled};
}  // namespace HandOffs

// The voice replies' keywords, tried in this order; only the first one found counts.
inline constexpr const char* kVoiceWords[] = {"datawr:", "frd:", "fre:"};

// Hands a reply to the named shared parsers in order. A parser that throws is logged and the
// others still get the reply.
void handOffReply(const SharedReplyParsers& parsers, const HandOff& order, const char* text,
                  int connection, int deviceType);

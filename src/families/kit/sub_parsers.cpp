#include "families/kit/sub_parsers.h"

#include <cstring>
#include <exception>

#include "core/error_log.h"

namespace {

template <typename Call>
void guarded(const char* where, Call&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    ErrorToFile(error, where);
  }
}

void callText(const SharedReplyParsers::TextParser& parser, const char* where, const char* text,
              int connection) {
  if (parser) guarded(where, [&] { parser(text, connection); });
}

void handOffVoice(const SharedReplyParsers& parsers, const char* text, int connection,
                  int deviceType) {
  if (!parsers.AudioParser) return;
  for (const char* word : kVoiceWords) {
    if (const char* from = std::strstr(text, word)) {
      guarded("AudioParser", [&] { parsers.AudioParser(deviceType, connection, from); });
      return;
    }
  }
}

}  // namespace

void handOffReply(const SharedReplyParsers& parsers, const HandOff& order, const char* text,
                  int connection, int deviceType) {
  if (!text) return;
  for (const SubParser parser : order) {
    switch (parser) {
      case SubParser::Pin: callText(parsers.ParsePinRequests, "ParsePinRequests", text, connection); break;
      case SubParser::Clock: callText(parsers.ParseClockpacket, "ParseClockpacket", text, connection); break;
      case SubParser::TesselId: callText(parsers.ParseTesselId, "ParseTesselId", text, connection); break;
      case SubParser::Sivet: callText(parsers.ParseSivetSettings, "ParseSivetSettings", text, connection); break;
      case SubParser::Nst: callText(parsers.ParseNstPacket, "ParseNstPacket", text, connection); break;
      case SubParser::Temperature:
        callText(parsers.ParseTemperatureInfo, "ParseTemperatureInfo", text, connection);
        break;
      case SubParser::Wireless: callText(parsers.ParseRFpacket, "ParseRFpacket", text, connection); break;
      case SubParser::Polled: callText(parsers.ParsePolledReply, "ParsePolledReply", text, connection); break;
      case SubParser::DeviceFiles:
        if (parsers.ParseLogDataPackets)
          guarded("ParseLogDataPackets", [&] { parsers.ParseLogDataPackets(text); });
        break;
      case SubParser::Voice: handOffVoice(parsers, text, connection, deviceType); break;
    }
  }
}

/*
 * Sends a command over the serial link and returns its reply, and turns hex text replies into
 * bytes.
 */
#include "families/kit/serial_exchange.h"

std::optional<QByteArray> serialExchange(SerialLink& link, const char* command, int idleReads) {
  link.WriteToWart(command);
  SerialLink::ReplyBuffer reply{};
  int count = 0;
  if (link.WaitData(idleReads, '\n', reply, count) != SerialLink::ReplyArrived || count <= 0)
    return std::nullopt;
  return QByteArray(reinterpret_cast<const char*>(reply.data()), count);
}

std::optional<QByteArray> bytesOfHexReply(const QByteArray& reply) {
  const QByteArray hex = reply.trimmed();
  if (hex.size() % 2 != 0) return std::nullopt;
  // Checked here because QByteArray::fromHex skips invalid characters instead of failing. A blank
  // reply passes and gives an empty array, not nullopt.
  for (const char c : hex)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  return QByteArray::fromHex(hex);
}

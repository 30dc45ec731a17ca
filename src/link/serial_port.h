#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QSerialPort;

// The port the serial families use, chosen in the "Setup" dialog; a new choice takes effect at
// the next opening. Port number n stands for the n-th of the machine's serial ports in name order.
struct SerialSettings {
  static inline int COM_INDEX = 1;
  static inline int BAUD_RATE = 9600;
  static const std::array<int, 15>& speeds();  // the speeds the dialog offers
};

// One of the machine's serial ports as the "Setup" dialog offers it.
struct SerialPortChoice {
  QString path;         // "/dev/ttyUSB0"
  QString description;  // what the system says the port is, often empty for built-in ports
};
using SerialPortChoices = QList<SerialPortChoice>;

// The machine's serial ports in name order: entry n - 1 is port n.
SerialPortChoices systemSerialPortChoices();
QStringList systemSerialPorts();

// The group whose members may open the device node at path: its group owner, or "dialout"
// where the node cannot be looked at.
QString serialPortGroup(const QString& path);

// The RS-232 link of the Lumsey panel and the Vesk communicator: short ASCII commands ended by
// "\r", replies ended by a line feed. Used on the UI thread; a reply wait blocks it.
class SerialLink {
 public:
  using PortList = std::function<QStringList()>;
  static constexpr int kReplyBufferSize = 4096;
  using ReplyBuffer = std::array<uint8_t, kReplyBufferSize>;
  enum WaitResult : int8_t { ReplyTooLong = 0, ReplyTimedOut = 1, ReplyArrived = 2 };

  explicit SerialLink(PortList ports = systemSerialPorts);
  ~SerialLink();
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Opens port COM_INDEX at BAUD_RATE, 8 data bits, no parity, one stop bit, no flow control:
  // 1 when open and configured, else 0. A port this link still holds is closed first, so
  // opening again never fails on the link's own handle.
  int8_t com_port();
  // Writes the zero-terminated text without its terminator; a failed write shows as no reply.
  void WriteToWart(const char* Data);
  // Reads a reply up to and including end_simbol. Gives ReplyArrived with bytec the bytes stored,
  // ReplyTimedOut after Timeout idle reads of about 200 ms each (bytec 0), or ReplyTooLong when
  // the reply filled the buffer without its end (bytec 0, the rest of it up to its end character
  // dropped, logged).
  int8_t WaitData(int Timeout, char end_simbol, ReplyBuffer& str, int& bytec);
  void close();
  bool isOpen() const;
  // The device path port COM_INDEX stands for, empty when there is no such port.
  QString portPath() const;

 private:
  bool readOneByte(uint8_t& byte);
  // Reads and drops bytes up to the end character, until the line goes quiet.
  void dropRestOfReply(char end_simbol);

  PortList ports_;
  std::unique_ptr<QSerialPort> comport;
};

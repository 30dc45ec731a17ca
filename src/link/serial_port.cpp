#include "link/serial_port.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>

#include "core/error_log.h"

namespace {
constexpr int kReadTimeoutMs = 100;   // one read returns after at most this
constexpr int kWriteTimeoutMs = 100;
constexpr int kIdlePauseMs = 100;     // the pause after a read that brought nothing
constexpr int kDropLimit = 64 * 1024; // a stream that never ends is not followed further
}  // namespace

const std::array<int, 15>& SerialSettings::speeds() {
  static const std::array<int, 15> all = {110,   300,   600,   1200,  2400,  4800,   9600,  14400,
                                          19200, 38400, 56000, 57600, 115200, 128000, 256000};
  return all;
}

SerialPortChoices systemSerialPortChoices() {
  SerialPortChoices ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    ports.append({info.systemLocation(), info.description()});
  std::sort(ports.begin(), ports.end(),
            [](const SerialPortChoice& a, const SerialPortChoice& b) { return a.path < b.path; });
  return ports;
}

QStringList systemSerialPorts() {
  QStringList paths;
  for (const SerialPortChoice& port : systemSerialPortChoices()) paths << port.path;
  return paths;
}

QString serialPortGroup(const QString& path) {
  struct stat node {};
  if (::stat(QFile::encodeName(path).constData(), &node) == 0)
    if (const group* owner = ::getgrgid(node.st_gid)) return QString::fromLocal8Bit(owner->gr_name);
  return QStringLiteral("dialout");
}

namespace {
// A port refused for want of permission is the usual first stumble on Linux: the log says which
// group the user must join.
void logOpenFailure(const QString& path, const QSerialPort& port) {
  QString message = QStringLiteral("Serial port %1 could not be opened: %2").arg(path, port.errorString());
  if (port.error() == QSerialPort::PermissionError)
    message += QStringLiteral("; members of the group \"%1\" may open it").arg(serialPortGroup(path));
  ErrorToFile(message);
}
}  // namespace

SerialLink::SerialLink(PortList ports) : ports_(std::move(ports)) {}

SerialLink::~SerialLink() { close(); }

QString SerialLink::portPath() const {
  const QStringList ports = ports_();
  const int n = SerialSettings::COM_INDEX;
  return n >= 1 && n <= ports.size() ? ports[n - 1] : QString();
}

int8_t SerialLink::com_port() {
  close();
  const QString path = portPath();
  if (path.isEmpty()) return 0;
  auto port = std::make_unique<QSerialPort>();
  port->setPortName(path);
  if (!port->open(QIODevice::ReadWrite)) {
    logOpenFailure(path, *port);
    return 0;
  }
  const bool configured = port->setBaudRate(SerialSettings::BAUD_RATE) &&
                          port->setDataBits(QSerialPort::Data8) &&
                          port->setParity(QSerialPort::NoParity) &&
                          port->setStopBits(QSerialPort::OneStop) &&
                          port->setFlowControl(QSerialPort::NoFlowControl);
  if (!configured) {
    ErrorToFile(QStringLiteral("Serial port %1 refused its line settings: %2").arg(path, port->errorString()));
    return 0;
  }
  // DTR and RTS held low; a port without modem lines (a pseudo-terminal, some adapters) has
  // nothing to hold, which is no reason to refuse it.
  port->setDataTerminalReady(false);
  port->setRequestToSend(false);
  port->clearError();
  comport = std::move(port);
  return 1;
}

void SerialLink::WriteToWart(const char* Data) {
  if (!comport) return;
  comport->write(Data, static_cast<qint64>(std::strlen(Data)));
  comport->waitForBytesWritten(kWriteTimeoutMs);
}

bool SerialLink::readOneByte(uint8_t& byte) {
  if (comport->bytesAvailable() == 0 && !comport->waitForReadyRead(kReadTimeoutMs)) return false;
  char c = 0;
  if (comport->read(&c, 1) != 1) return false;
  byte = static_cast<uint8_t>(c);
  return true;
}

int8_t SerialLink::WaitData(int Timeout, char end_simbol, ReplyBuffer& str, int& bytec) {
  bytec = 0;
  int stored = 0;
  int idle = 0;
  while (idle < Timeout) {
    uint8_t byte = 0;
    if (!comport || !readOneByte(byte)) {
      ++idle;
      QThread::msleep(kIdlePauseMs);
      continue;
    }
    str[stored++] = byte;
    if (byte == static_cast<uint8_t>(end_simbol)) {
      bytec = stored;
      return ReplyArrived;
    }
    if (stored == kReplyBufferSize) {
      // No reply of these devices is this long: what came is not a reply we can use, and the
      // rest of it must not be taken for the next one.
      dropRestOfReply(end_simbol);
      ErrorToFile(QStringLiteral("Serial reply longer than %1 bytes without its end; dropped")
                      .arg(kReplyBufferSize));
      return ReplyTooLong;
    }
  }
  return ReplyTimedOut;
}

void SerialLink::dropRestOfReply(char end_simbol) {
  uint8_t byte = 0;
  for (int dropped = 0; dropped < kDropLimit && readOneByte(byte); ++dropped)
    if (byte == static_cast<uint8_t>(end_simbol)) return;
}

void SerialLink::close() {
  if (comport && comport->isOpen()) comport->close();
  comport.reset();
}

bool SerialLink::isOpen() const { return comport && comport->isOpen(); }

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "sim_device_files.h"
#include "sim_diagnostic_options.h"
#include "sim_live_options.h"
#include "sim_voice_options.h"

namespace sim {

// What one simulated device is and how it misbehaves. Every field has a default that gives a
// well-behaved device of the chosen model.
struct Options {
  QString model;     // a model word of the identification table, e.g. "Norvel" (any case)
  QString firmware;  // version text after " V", e.g. "1.05.0"; empty: a default per model
  int layoutIndex = -1;   // with firmware empty: the firmware of this row of the model's table
  QString versionTables;  // the version tables file those rows are read from (versions.dat)
  QString scenario;  // "" normal, or a named scenario (see scenario names in device_logic.h)
  int scenarioTimes = 0;  // how often the scenario's fault happens before the device behaves;
                          // 0: every time
  int scenarioAfterDumps = 0;  // whole configuration dumps the device sends before its scenario
                               // starts, e.g. 1: the read after identification goes well

  int imageSize = 0;      // bytes of the configuration image (at most 20,480); 0: its layout's
                          // size in the version tables when a layout index is given, else 4,096
  bool imageCrc = false;  // the image carries its CRC-16/ARC and complement before the marker
  QByteArray image;       // the image to start with; empty: a deterministic pattern of imageSize
  QByteArray dumpLineEnd = "\r\n";  // line end of the dump lines ("\n" as some devices send)

  QString password;        // configuration password; empty: the device asks for no login
  QString secondPassword;  // panels: a second password is asked as well ("<first>;<second>")
  int passwordTries = 3;   // wrong logins the device takes before it refuses every login

  QString simPin = QStringLiteral("1234");  // "sim-pin": the PIN the SIM card takes
  int simPinTries = 3;                      // wrong PINs before the SIM card wants its PUK

  QByteArray clock = "2026.01.02 03:04:05";  // the time "clock\r" reports until one is set

  int upTime = 3600;  // panels: the up-time the first "uptime\r" reports; each request counts
                      // one unit more (the tool asks once a second)
  int replyReportIntervalMs = 0;  // pace of reply reports; 0: back to back

  // Communicators: the event log sent on "geteventlog\r", one entry a line; empty: three entries
  // of its own. eventLogAnnounced: the size "rfilesize:" announces; -1: the entries' true size.
  QList<QByteArray> eventLog;
  qint64 eventLogAnnounced = -1;

  // Dunvi and Feskal: the user database's slots (0: none) and the 52-byte records stored in them
  // at the start; with scenario "other-user" this slot is changed by someone else after a read.
  int userSlots = 0;
  QList<QPair<int, QByteArray>> userRecords;
  int otherUserSlot = -1;

  // Controllers: the user-number list "telnum.dbm" (sim_user_list.h), its record size and its
  // capacity in records (0: 50).
  QByteArray userList;
  int userListRecordSize = 16;
  int userListCapacity = 0;

  DeviceFilesOptions files;  // the logs the device keeps (sim_device_files.h)
  DiagnosticOptions diagnostic;  // the diagnostic service over USB
  VoiceFlashOptions voice;  // the Norvel's, Jeltra's and Kembro's voice flash
  LiveOptions live;         // the LAN module, the polled values, service mode, notices
};

}  // namespace sim

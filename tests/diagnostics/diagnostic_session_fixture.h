/*
 * Supplies short builders for diagnostic values and answers, and a test base class that runs a
 * DiagnosticSession without a device. The session's hooks write into members of the fixture or
 * read their replies from them, so a test sets those members, drives the session and then looks at
 * what was sent or shown.
 */
#pragma once

// A diagnostic window's logic with its sends, link state and boxes recorded.
#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include <memory>

#include "core/state_block.h"
#include "link/identification.h"
#include "diagnostics/diagnostic_session.h"

inline DiagnosticValue Int(uint32_t value) { return {TagInt32, value, 0, {}}; }
// A boolean travels in the integer slot as 1 or 0.
inline DiagnosticValue Bool(bool value) { return {TagBoolean, value ? 1u : 0u, 0, {}}; }
inline DiagnosticValue Float(float value) { return {TagFloat32, 0, value, {}}; }
inline DiagnosticValue Octets(const QByteArray& bytes) {
  return {TagOctetString, 0, 0, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}
inline DiagnosticAnswer Answer(uint32_t code, int type, std::vector<DiagnosticValue> items = {}) {
  DiagnosticAnswer answer;
  answer.header.objectCode = code;
  answer.header.answerType = type;
  // Must be read before the move below, which leaves items without its contents.
  answer.header.itemCount = uint16_t(items.size());
  answer.items = std::move(items);
  return answer;
}
// A read answer for object code 0 whose items are themselves object codes.
inline DiagnosticAnswer ObjectList(std::initializer_list<uint32_t> codes) {
  std::vector<DiagnosticValue> items;
  for (uint32_t code : codes) items.push_back(Int(code));
  return Answer(0, AnswerRead, items);
}

class DiagnosticSessionTest : public ::testing::Test {
 protected:
  // The C locale keeps expected number texts independent of the machine's settings.
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  // Built on the first call; the connection passed to later calls is ignored.
  DiagnosticSession& session(int connection = kUsbConnection) {
    if (!session_) {
      DiagnosticSession::Hooks hooks;
      // Members are read at each call, so a test can change sendStatus or linkState midway.
      hooks.sendRead = [this](uint32_t code) {
        sent.push_back(code);
        return sendStatus;
      };
      hooks.linkState = [this] { return linkState; };
      hooks.tabIsCurrent = [this] { return tabCurrent; };
      hooks.openedFromMenu = [] { return true; };
      hooks.makeTabCurrent = [] {};
      hooks.showFailure = [this](const QString& text) { boxes << text; };
      hooks.viewContext.deviceName = [](const QByteArray& name) { return QString::fromLatin1(name); };
      hooks.viewContext.peripheralName = [](const char* key) { return QString::fromLatin1(key); };
      session_ = std::make_unique<DiagnosticSession>(DeviceNorvel, connection, 7000, std::move(hooks), 760);
    }
    return *session_;
  }
  // The value text and colour of a one-row entry.
  const ViewRow& value(std::size_t entry) { return session().SectionsArray()[entry].view.rows[1]; }

  std::vector<uint32_t> sent;
  QString sendStatus = QStringLiteral("Send OK");
  int linkState = LinkIdentified;
  bool tabCurrent = true;
  QStringList boxes;
  // Declared last and so destroyed first, while the members its hooks refer to still exist.
  std::unique_ptr<DiagnosticSession> session_;
};

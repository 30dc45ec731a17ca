#pragma once

// The diagnostic service through the window's real link: a Norvel of the simulated device whose
// key table is the test's, identified, read and shown, with admin code "1234".
#include <QCoreApplication>
#include <QTabWidget>
#include <QTreeWidget>

#include <optional>

#include "families/panels/panel_pages.h"
#include "diagnostics/diagnostic_cipher.h"
#include "sim/sim_formats_diagnostic.h"
#include "support/window_sim_fixture.h"

class DiagnosticSimTest : public WindowSimTest {
 protected:
  // A key table unlike the shipped one, so the test shows that both sides take it from res.dat.
  static sim::diagnostic::CodeTable testTable() {
    sim::diagnostic::CodeTable table{};
    for (uint32_t i = 0; i < 10; ++i) table[i] = 0x11111111u * i;
    return table;
  }

  void SetUp() override {
    WindowSimTest::SetUp();
    QByteArray lines;
    for (uint32_t i = 0; i < 10; ++i)
      lines += "codeTable[" + QByteArray::number(i) + "]=0x" + QByteArray::number(testTable()[i], 16) + "\r\n";
    writeFile(QStringLiteral("Resources/res.dat"), readFile(QStringLiteral("Resources/res.dat")) + lines);
    LoadCodeTable();
  }
  void TearDown() override {
    WindowSimTest::TearDown();
    SetCodeTable(DefaultCodeTable());
  }

  // Attaches a Norvel with these objects and opens its pages, as the installer does.
  void attachNorvel(sim::DiagnosticOptions diagnostic) {
    diagnostic.resDat = path(QStringLiteral("Resources/res.dat"));
    sim::Options options;
    options.model = QStringLiteral("Norvel");
    options.diagnostic = diagnostic;
    attach(options);
    ASSERT_TRUE(waitFor([&] { return commandCount(QStringLiteral("getdatadump")) == 1 && usb().statusCode == 4; }))
        << server->commands().join(QLatin1Char(' ')).left(300).toStdString() << " status " << usb().statusCode;
    window->OpeningUsbConfig();
    qstrncpy(usb().adminCode, "1234", sizeof usb().adminCode);
    ASSERT_EQ(usb().pageType, DeviceNorvel);
  }

  // The diagnostic requests the device received so far, decoded with its key.
  std::vector<sim::diagnostic::Request> diagnosticRequests() const {
    const auto key = sim::diagnostic::keyFor("1234", testTable());
    std::vector<sim::diagnostic::Request> requests;
    for (const QString& command : server->commands()) {
      const QByteArray bytes = command.toLatin1();
      const auto plain = sim::diagnostic::fromWire(sim::diagnostic::Bytes(bytes.begin(), bytes.end()), *key);
      if (plain)
        if (auto request = sim::diagnostic::parseRequest(*plain)) requests.push_back(*request);
    }
    return requests;
  }
  std::vector<uint32_t> readCodes() const {
    std::vector<uint32_t> codes;
    for (const auto& request : diagnosticRequests())
      if (request.type == 0 && request.objectCode != 0) codes.push_back(request.objectCode);
    return codes;
  }
  DiagnosticCenter* center() const {
    return window->DiagnosticList.empty() ? nullptr : window->DiagnosticList.front().get();
  }
  bool openFromMenu() {
    window->DTmenuItem_Click();
    return waitFor([&] { return center() && !center()->session().SectionsArray().empty(); });
  }
  // Selects the tree node with this section and group (group -1: the section itself).
  void selectNode(int section, int group) {
    QTreeWidget* tree = center()->TreeList();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = tree->topLevelItem(i);
      if (top->data(0, Qt::UserRole).toInt() != section) continue;
      if (group < 0) return tree->setCurrentItem(top);
      for (int c = 0; c < top->childCount(); ++c)
        if (top->child(c)->data(0, Qt::UserRole + 1).toInt() == group) return tree->setCurrentItem(top->child(c));
    }
    ADD_FAILURE() << "no node " << section << "/" << group;
  }
  // Waits for the device to have been asked `count` reads in all.
  bool readsReach(std::size_t count) {
    return waitFor([&] { return readCodes().size() >= count; });
  }
};

#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>

#include <memory>

#include "app/form1.h"
#include "remote/remote_manager.h"
#include "remote/remote_requests.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"
#include "remote/fake_remote_transport.h"
#include "remote/recording_remote_windows.h"

// Starts the window up with its remote manager talking to a fake transport, which it returns.
inline FakeRemoteTransport* startUpWithFakeRelay(Form1& window, RemoteManager*& manager) {
  window.movra.RemoteServerIpAddress = QStringLiteral("relay.example");
  window.PradiniaiNustatymai();
  manager = window.remoteManager();
  if (!manager) return nullptr;
  auto transport = std::make_unique<FakeRemoteTransport>();
  FakeRemoteTransport* fake = transport.get();
  manager->setTransport(std::move(transport));
  return fake;
}

// The main window after start-up, its remote manager talking to the fake transport and its
// remote results going to recording windows.
class RemoteLinkTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    window = std::make_unique<Form1>();
    fake = startUpWithFakeRelay(*window, manager);
    ASSERT_NE(fake, nullptr);
    window->remoteWindows = &windows;
  }
  void TearDown() override {
    window.reset();
    ProgramFolderTest::TearDown();
  }

  // Connects and answers the identification the manager asks for.
  void connectAndIdentify(const QByteArray& identification = "DEVICEID:14:QUARN\r\n") {
    ASSERT_TRUE(manager->Connect());
    ASSERT_EQ(fake->lastRequest(), RemoteRequest::Identify);
    fake->reply(RemoteRequest::Identify, identification);
    ASSERT_EQ(manager->DeviceState(), RemoteDeviceState::Connected);
  }
  ConnectionRecord& remote() { return window->record(kRemoteConnection); }
  QString lastLogLine() const {
    return manager->log().isEmpty() ? QString() : manager->log().back().text;
  }
  void clearStatus() {
    remote().statusCode = 0;
    remote().statusChanged = 0;
  }

  RecordingPrompts shown;
  RecordingRemoteWindows windows;
  std::unique_ptr<Form1> window;
  RemoteManager* manager = nullptr;
  FakeRemoteTransport* fake = nullptr;
};

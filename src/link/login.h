#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "link/transfer.h"
#include "link/transfer_family.h"

// What the password prompt is asked to show. The window answers with its Form4 dialog; tests
// answer directly.
struct PasswordRequest {
  QString title;
  QString caption;        // caption of the first password
  QString prefill;
  bool showSecond = false;
  QString secondCaption;
  QString secondPrefill;
  QString attemptsLine;   // empty: hidden
  QString confirmText;
  QString closeText;
  QString picture;        // path of the warning picture
  bool modal = false;     // a modal prompt blocks the window until it is answered
};

class PasswordPrompt {
 public:
  // Called once with what was typed; two empty texts when the prompt was closed.
  using Answer = std::function<void(const QString& first, const QString& second)>;
  virtual ~PasswordPrompt() = default;
  virtual void askPassword(const PasswordRequest& request, Answer answer) = 0;
};

// The default passwords of the tool (settings; these are the factory values).
struct DefaultPasswords {
  QString configuration4 = QStringLiteral("8517");
  QString configuration6 = QStringLiteral("851700");
  QString second4 = QStringLiteral("9638");
  QString second6 = QStringLiteral("963800");

  QString configuration(int length) const { return length == 6 ? configuration6 : configuration4; }
  QString second(int length) const { return length == 6 ? second6 : second4; }
};

// What the login asks of the rest of the tool beyond the transfer's host.
class LoginHost {
 public:
  virtual ~LoginHost() = default;
  // The start page offers the configuration with the security request and its warning sign; the
  // prompt follows when the user opens it.
  virtual void offerLoginOnStartPage() {}
  // Captions of the model pages' password fields.
  enum class Caption { InstallerCode, MasterCode, SmsPassword, AdminPassword };
  virtual QString caption(Caption which) const;
  virtual QString warningPicture() const { return QString(); }
  // The default passwords as the settings hold them now.
  virtual DefaultPasswords defaultPasswords() const { return {}; }
};

// Passwords and PINs hold digits only; anything else is refused before it is sent.
bool isDevicePassword(const QString& text);

// The login of the USB device ("cfgpsw:", and the controllers' "getdata:"), by the family rows:
// the remembered or default password first, then the one the user types.
class DeviceLogin {
 public:
  // `firstPass` and `secondPass` are the window's FirstPassHID and SecondPassHID.
  DeviceLogin(ConfigurationTransfer& transfer, PasswordPrompt& prompt, TransferHost& host,
              LoginHost& loginHost, QString& firstPass, QString& secondPass);

  // True when the reply was a login reply of the family and was handled.
  bool handleReply(const QByteArray& reply, const TransferFamily& family);
  // The prompt's answer.
  void AnswerToHIDPasswordRequest(const QString& firstPass, const QString& secondPass);
  // The controllers' read request, which carries the password itself.
  bool HID_PassEnter();
  // The prompt the start page's open action shows for a device waiting for its password; false
  // when the device is not waiting for one.
  bool askFromStartPage();

  // A device identified anew starts its login from the beginning.
  void reset();

  QString& FirstPassHID;   // the configuration password last given to the device
  QString& SecondPassHID;  // the second password of the devices that need two

 private:
  enum class Refusal { Plain, ThreeFields };
  bool handleLogin(const QByteArray& answer, const TransferFamily& family);
  bool handleControllerRefusal();
  void accepted(const TransferFamily& family);
  void takePanelFields(const QList<QByteArray>& fields);
  void firstRefusal(LoginFamily family, Refusal form);
  void secondRefusal(LoginFamily family, Refusal form);
  PasswordRequest promptFor(LoginFamily family, Refusal form) const;
  bool sendLogin(const QString& first, const QString& second);
  void refuse(const QString& why);
  void cancelled();
  void ask(LoginFamily family, const PasswordRequest& request);
  bool oldTavel() const;
  int& attemptFlag(LoginFamily family);
  QString text(const char* name, const char* english) const { return host_.text(name, english); }

  ConfigurationTransfer& transfer_;
  PasswordPrompt& prompt_;
  TransferHost& host_;
  LoginHost& loginHost_;
  int attempts_[5] = {};
  LoginFamily asking_ = LoginFamily::None;
  int askedOfLink_ = 0;  // the link generation the open prompt was asked for
  bool promptClosed_ = false;  // the user closed the prompt and has started nothing since
};

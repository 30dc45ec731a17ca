/*
 * Answers a USB device's password refusals and resumes the interrupted operation once the login is
 * accepted. handleReply sorts replies by login family; the first refusal is met silently with a
 * remembered or default password, the next one with a prompt or, on the start page, an offer. The
 * prompt's answer comes back through AnswerToHIDPasswordRequest and is sent as "cfgpsw:" or, for
 * controllers, "getdata:". attempts_ holds the step a family has reached, asking_ keeps prompts
 * from stacking, and promptClosed_ keeps late "cfgpsw:" refusals from reopening one. reset() has
 * to run for a newly identified device, or it inherits those marks.
 */
#include "link/login.h"

#include <QList>

#include "core/error_log.h"
#include "core/status_codes.h"

namespace {
constexpr char kLogin[] = "cfgpsw:";
constexpr char kControllerRefusal[] = "getdata:wrong psw";
constexpr int kLoginTimeoutMs = 2000;
constexpr int kLongAckTimeoutMs = 120000;
constexpr int kAckTimeoutMs = 5000;
constexpr int kCommunicatorCommitTimeoutMs = 10000;
constexpr int kGetDataCommandBytes = 20;  // "getdata:<password>\r" and its terminating zero

// Text that is not a number yields 0, so a malformed field reads the same as a zero one.
int fieldNumber(const QByteArray& field) {
  bool ok = false;
  const int value = field.trimmed().toInt(&ok);
  return ok ? value : 0;
}
}  // namespace

QString LoginHost::caption(Caption which) const {
  switch (which) {
    case Caption::InstallerCode: return QStringLiteral("Installer code");
    case Caption::MasterCode: return QStringLiteral("Master code");
    case Caption::SmsPassword: return QStringLiteral("SMS password");
    case Caption::AdminPassword: return QStringLiteral("Admin password");
  }
  return QString();
}

// An empty text passes, because the loop meets no character; sendLogin relies on this when there
// is no second password.
bool isDevicePassword(const QString& text) {
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

DeviceLogin::DeviceLogin(ConfigurationTransfer& transfer, PasswordPrompt& prompt,
                         TransferHost& host, LoginHost& loginHost, QString& firstPass,
                         QString& secondPass)
    : FirstPassHID(firstPass), SecondPassHID(secondPass), transfer_(transfer), prompt_(prompt),
      host_(host), loginHost_(loginHost) {}

// FirstPassHID and SecondPassHID survive the reset, so firstRefusal can still offer them to the
// next device.
void DeviceLogin::reset() {
  for (int& flag : attempts_) flag = 0;
  asking_ = LoginFamily::None;
  promptClosed_ = false;
  transfer_.usbRecord().passwordRequired = 0;
}

// The enum value is the index, so LoginFamily has to stay within the five entries of attempts_.
int& DeviceLogin::attemptFlag(LoginFamily family) { return attempts_[static_cast<int>(family)]; }

bool DeviceLogin::handleReply(const QByteArray& reply, const TransferFamily& family) {
  // Controllers have only a refusal to recognise here; their password travels inside the read
  // request, so no separate acceptance is handled.
  if (family.login == LoginFamily::Controllers)
    return reply.contains(kControllerRefusal) && handleControllerRefusal();
  if (family.login == LoginFamily::None) return false;
  // Communicators must start the reply with the keyword; for the remaining families it may stand
  // anywhere.
  const int at = family.login == LoginFamily::Communicators ? (reply.startsWith(kLogin) ? 0 : -1)
                                                             : reply.indexOf(kLogin);
  if (at < 0) return false;
  // sizeof counts the terminating zero, hence the minus one: 8 - 1 = 7 bytes are skipped, and
  // "cfgpsw:error:1:6:3" leaves "error:1:6:3".
  return handleLogin(reply.mid(at + int(sizeof(kLogin)) - 1).trimmed(), family);
}

bool DeviceLogin::handleLogin(const QByteArray& answer, const TransferFamily& family) {
  // "error:1:6:3" splits into the word "error" and the fields 1, 6 and 3. A word that starts with
  // neither ok nor error leaves the reply to the caller.
  QList<QByteArray> fields = answer.split(':');
  const QByteArray word = fields.takeFirst();
  if (!word.startsWith("ok") && !word.startsWith("error")) return false;
  // Two fields after a panel's refusal report armed partitions: the panel's own reply.
  if (family.login == LoginFamily::Panels && word.startsWith("error") && fields.size() == 2)
    return false;
  const bool ok = word.startsWith("ok");
  // An acceptance the tool did not ask for, or asked for an operation since ended, runs nothing.
  if (ok && !transfer_.takeGoAhead(ConfigurationTransfer::GoAhead::Login, answer)) return true;
  TransferTimers& timers = transfer_.timers();
  // sendLogin started timer3 as the login timeout; left running, it would expire although the
  // device has answered.
  timers.timer3.stop();
  timers.timer2.stop();
  timers.timer10.stop(ReplyWatchTimer::Waiter::Operation);  // a chain goes on
  if (ok) {
    accepted(family);
    return true;
  }
  transfer_.refusedForPassword();
  // One refusal, one prompt: refusals of lines already on their way when the operation stopped,
  // or of an operation the user has closed since, are only logged.
  if (transfer_.state().FlagReadOrWrite != HidAction::Idle) promptClosed_ = false;
  if (asking_ != LoginFamily::None || promptClosed_) {
    ErrorToFile(QStringLiteral("Login refusal while no prompt may be opened; logged only"));
    return true;
  }
  // A panel refusal with no field or one is Plain, since two were turned away above and three or
  // more carry the login state.
  const Refusal form = family.login == LoginFamily::Panels && fields.size() >= 3
                           ? Refusal::ThreeFields
                           : Refusal::Plain;
  // Every three-field refusal reports the device's state anew: the attempts left count down.
  if (form == Refusal::ThreeFields) takePanelFields(fields);
  // With the flag at 0 a password is sent without asking; at 1 that attempt has been refused too,
  // and the user has to supply one.
  if (attemptFlag(family.login) == 0) firstRefusal(family.login, form);
  else secondRefusal(family.login, form);
  return true;
}

void DeviceLogin::accepted(const TransferFamily& family) {
  ConnectionRecord& record = transfer_.usbRecord();
  record.passwordRequired = 0;
  if (family.login != LoginFamily::Communicators)
    transfer_.state().ProceedFromStartHidEnabled = false;
  // The timeout handed on is 10 s for communicators, 120 s for a panel with longWrite set and 5 s
  // otherwise.
  const int commitTimeout = family.login == LoginFamily::Communicators ? kCommunicatorCommitTimeoutMs
                            : family.login == LoginFamily::Panels && record.longWrite != 0
                                ? kLongAckTimeoutMs
                                : kAckTimeoutMs;
  // Clearing the flag lets a later refusal begin again with the remembered password instead of a
  // prompt.
  attemptFlag(family.login) = 0;
  asking_ = LoginFamily::None;
  transfer_.ProceedHidCommand(transfer_.state().FlagReadOrWrite, commitTimeout);
}

// Layout 8 counts as old whatever its feature level, layout 9 only with level 0, and layout 10
// never. Old units take the second default password and the SMS caption where newer ones take the
// configuration default and the admin caption.
bool DeviceLogin::oldTavel() const {
  const ConnectionRecord& record = transfer_.usbRecord();
  return record.deviceType == 6 &&
         (record.layoutIndex < 9 || (record.layoutIndex == 9 && record.featureLevel == 0));
}

// The caller must have checked for at least three fields; 1, 6 and 3 mean a second password is
// needed, six digits long, with three tries left.
void DeviceLogin::takePanelFields(const QList<QByteArray>& fields) {
  ConnectionRecord& record = transfer_.usbRecord();
  record.secondPasswordRequired = fieldNumber(fields[0]);
  record.passwordLength = fieldNumber(fields[1]);
  record.passwordTries = fieldNumber(fields[2]);
}

void DeviceLogin::firstRefusal(LoginFamily family, Refusal form) {
  const DefaultPasswords defaults = loginHost_.defaultPasswords();
  // Set before sending, so that another refusal, in reply to this very attempt, goes to
  // secondRefusal.
  attemptFlag(family) = 1;
  ConnectionRecord& record = transfer_.usbRecord();
  QString first = FirstPassHID;
  QString second;
  switch (family) {
    case LoginFamily::Panels:
      if (form == Refusal::ThreeFields) {
        if (first.isEmpty()) first = defaults.configuration(record.passwordLength);
        // A second password is sent only if the device asked for one. The length picks the
        // default: 6 gives the six-digit one, other values the four-digit one.
        if (record.secondPasswordRequired == 1)
          second = SecondPassHID.isEmpty() ? defaults.second(record.passwordLength) : SecondPassHID;
      } else if (first.isEmpty()) {
        first = defaults.configuration4;
      }
      break;
    case LoginFamily::PirUnits:
      // The default goes into the local copy only; FirstPassHID stays empty, unlike in the
      // communicator case below.
      if (first.isEmpty()) first = oldTavel() ? defaults.second4 : defaults.configuration4;
      break;
    case LoginFamily::Communicators:
      // These devices' configuration password is the SMS password: never the panel default.
      if (first.isEmpty() || first == defaults.configuration4) FirstPassHID = first = defaults.second4;
      break;
    default: break;
  }
  sendLogin(first, second);
}

void DeviceLogin::secondRefusal(LoginFamily family, Refusal form) {
  ConnectionRecord& record = transfer_.usbRecord();
  record.passwordRequired = 1;
  if (record.pageType == 0 && !transfer_.state().ProceedFromStartHidEnabled) {
    // A plain refusal carries no fields, so the record gets values the later prompt can use: a
    // single four-digit password and zero tries, which makes askFromStartPage hide the attempts
    // line.
    if (form != Refusal::ThreeFields) {
      record.secondPasswordRequired = 0;
      record.passwordLength = 4;
      record.passwordTries = 0;
    }
    // The user has not asked for anything yet: the start page offers the login, and the window
    // is not left locked meanwhile. The read that met the refusal waits for the login, so its
    // "Reading Settings..." still due on the status display would only cover the offer.
    record.statusChanged = 0;
    loginHost_.offerLoginOnStartPage();
    host_.DevicePageStatus(true);
    return;
  }
  ask(family, promptFor(family, form));
}

PasswordRequest DeviceLogin::promptFor(LoginFamily family, Refusal form) const {
  const DefaultPasswords defaults = loginHost_.defaultPasswords();
  const ConnectionRecord& record = transfer_.usbRecord();
  using Caption = LoginHost::Caption;
  // With the SMS caption, "Please provide:   XX" becomes "Please provide:   SMS password".
  auto provide = [this](Caption which) {
    QString line = text("ToolStrings[140]", "Please provide:   XX");
    return line.replace(QStringLiteral("XX"), loginHost_.caption(which));
  };
  PasswordRequest request;
  request.title = text("SecurityRequest", "Security Request");
  request.confirmText = text("Continue_str", "Continue");
  request.closeText = text("Close_str", "Close");
  request.picture = loginHost_.warningPicture();
  switch (family) {
    case LoginFamily::Panels:
      request.caption = provide(Caption::InstallerCode);
      // A plain refusal tells neither length nor tries, so the prompt repeats FirstPassHID and
      // leaves out the second field and the attempts line.
      if (form == Refusal::Plain) {
        request.modal = true;
        request.prefill = FirstPassHID;
        break;
      }
      request.prefill = defaults.configuration(record.passwordLength);
      if (record.secondPasswordRequired == 1) {
        request.showSecond = true;
        request.secondPrefill = defaults.second(record.passwordLength);
        request.secondCaption = provide(record.deviceType == 14 && record.layoutIndex >= 9
                                            ? Caption::MasterCode
                                            : Caption::SmsPassword);
      }
      request.attemptsLine = text("Remaining_str", "Remaining Attempts") + QStringLiteral(": ") +
                             QString::number(record.passwordTries);
      break;
    case LoginFamily::PirUnits:
      request.prefill = oldTavel() ? defaults.second4 : defaults.configuration4;
      request.caption = provide(oldTavel() ? Caption::SmsPassword : Caption::AdminPassword);
      break;
    case LoginFamily::Communicators:
      request.prefill = defaults.second4;
      request.caption = provide(Caption::SmsPassword);
      break;
    case LoginFamily::Controllers:
      request.modal = true;
      request.prefill = FirstPassHID;
      request.caption = provide(Caption::AdminPassword);
      break;
    case LoginFamily::None: break;
  }
  return request;
}

bool DeviceLogin::askFromStartPage() {
  ConnectionRecord& record = transfer_.usbRecord();
  if (record.linkState != LinkIdentified || !record.passwordRequired) return false;
  const DefaultPasswords defaults = loginHost_.defaultPasswords();
  using Caption = LoginHost::Caption;
  const int type = record.deviceType;
  const bool controller = type == 10 || type == 13;
  Caption caption = Caption::InstallerCode;
  QString prefill = defaults.configuration(record.passwordLength);
  // oldTavel() is tested before the type 6 branch, so only newer units of that type get the admin
  // caption. Types 8 and 15 change the caption but keep the default chosen by length.
  if (controller || oldTavel()) {
    caption = Caption::SmsPassword;
    prefill = defaults.second4;
  } else if (type == 8 || type == 15) {
    caption = Caption::SmsPassword;
  } else if (type == 6 || type == 16 || type == 19) {
    caption = Caption::AdminPassword;
  }
  // Built as a three-field panel refusal to gain the second password and the attempts line;
  // caption and prefill are then replaced to suit the actual type.
  PasswordRequest request = promptFor(LoginFamily::Panels, Refusal::ThreeFields);
  request.modal = true;
  QString line = text("ToolStrings[140]", "Please provide:   XX");
  request.caption = line.replace(QStringLiteral("XX"), loginHost_.caption(caption));
  request.prefill = prefill;
  if (record.passwordTries == 0) request.attemptsLine.clear();
  // Whatever the answer, the login's reply leads on to the read, and the read's end opens the page.
  transfer_.state().ProceedFromStartHidEnabled = true;
  record.proceedFromStart = 1;
  // The answer handler tells only Controllers apart, because that family sends "getdata:"; the
  // other types can therefore go as Panels.
  ask(controller ? LoginFamily::Controllers : LoginFamily::Panels, request);
  return true;
}

void DeviceLogin::ask(LoginFamily family, const PasswordRequest& request) {
  // Prompts never stack: the one open answers for every refusal until it is closed.
  if (asking_ != LoginFamily::None) return;
  // Recorded before the call, because a prompt may answer at once from inside askPassword, and the
  // answer handler reads and clears asking_.
  asking_ = family;
  askedOfLink_ = transfer_.linkGeneration();
  prompt_.askPassword(request, [this](const QString& a, const QString& b) {
    AnswerToHIDPasswordRequest(a, b);
  });
}

void DeviceLogin::AnswerToHIDPasswordRequest(const QString& firstPass, const QString& secondPass) {
  // asking_ is freed before the first exit, so a rejected, closed or outdated answer does not
  // block the next prompt.
  const LoginFamily family = asking_;
  asking_ = LoginFamily::None;
  // A password typed for a device that has gone away since is not given to whatever came next.
  if (askedOfLink_ != transfer_.linkGeneration()) {
    askedOfLink_ = transfer_.linkGeneration();
    return;
  }
  if (firstPass.isEmpty() && secondPass.isEmpty()) {
    cancelled();
    return;
  }
  if (!isDevicePassword(firstPass) || !isDevicePassword(secondPass)) {
    refuse(text("passwordDigitsOnly_str", "A password may hold digits only."));
    return;
  }
  FirstPassHID = firstPass;
  // HID_PassEnter reads the password from FirstPassHID, which is why it is stored first; a second
  // text is not used here.
  if (family == LoginFamily::Controllers) {
    HID_PassEnter();
    return;
  }
  // An empty second text leaves SecondPassHID remembered, but the login goes out without it.
  if (!secondPass.isEmpty()) SecondPassHID = secondPass;
  sendLogin(FirstPassHID, secondPass.isEmpty() ? QString() : SecondPassHID);
}

bool DeviceLogin::sendLogin(const QString& first, const QString& second) {
  // Allowing digits only also keeps ';' and '\r', which structure the command, out of the
  // passwords.
  if (!isDevicePassword(first) || !isDevicePassword(second)) {
    refuse(QStringLiteral("The remembered password may hold digits only; it was not sent."));
    return false;
  }
  // Gives "cfgpsw:8517\r" for one password and "cfgpsw:851700;963800\r" for two.
  QByteArray command = kLogin + first.toLatin1();
  if (!second.isEmpty()) command += ';' + second.toLatin1();
  command += '\r';
  // The wait for the login and its 2 s timeout begin only after a nonzero write result.
  if (transfer_.commands().WriteToHid(command) == 0) return false;
  transfer_.awaitLogin();
  transfer_.timers().timer3.start(kLoginTimeoutMs);
  return true;
}

bool DeviceLogin::handleControllerRefusal() {
  const DefaultPasswords defaults = loginHost_.defaultPasswords();
  TransferTimers& timers = transfer_.timers();
  timers.timer3.stop();
  timers.timer10.stop(ReplyWatchTimer::Waiter::Operation);  // a chain goes on
  int& flag = attemptFlag(LoginFamily::Controllers);
  // The default replaces whatever FirstPassHID held and the request is repeated. accepted() is not
  // reached for controllers, so the flag stays 1 until reset() and later refusals go straight to
  // the prompt.
  if (flag == 0) {
    flag = 1;
    FirstPassHID = defaults.second4;
    HID_PassEnter();
    return true;
  }
  transfer_.usbRecord().passwordRequired = 1;
  ask(LoginFamily::Controllers, promptFor(LoginFamily::Controllers, Refusal::Plain));
  return true;
}

bool DeviceLogin::HID_PassEnter() {
  const QByteArray command = "getdata:" + FirstPassHID.toLatin1() + '\r';
  // "getdata:" has 8 bytes; with ten digits, '\r' and the terminating zero that makes 20, which
  // just fits. An eleventh digit gives 21 and is refused.
  if (!isDevicePassword(FirstPassHID) || command.size() + 1 > kGetDataCommandBytes) {
    refuse(text("passwordTenDigits_str", "A password may hold up to 10 digits only."));
    return false;
  }
  return transfer_.commands().WriteToHid(command) != 0;
}

// A password that cannot be sent ends the operation just as closing the prompt does, after the
// user is told why.
void DeviceLogin::refuse(const QString& why) {
  prompts().showMessage(why, QStringLiteral("Warning"), Prompts::Icon::Warning);
  cancelled();
}

void DeviceLogin::cancelled() {
  // The mark makes handleLogin merely log refusals still on their way; a refusal that arrives
  // while an operation is running lifts it.
  promptClosed_ = true;
  transfer_.abandonOperation();
  host_.DevicePageStatus(true);
  transfer_.usbRecord().setStatus(StatusCode::NothingToReport);
}

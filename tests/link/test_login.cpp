/*
 * Feeds password refusals and acceptances to the login and checks the commands it sends, the
 * prompts it opens and the status it leaves. A first refusal is answered automatically with a
 * remembered or default password, a repeated one leads to the user, and an acceptance resumes the
 * action that was waiting. The fixture records commands and prompt requests, and the tests play
 * the user by answering the recorded prompt. The login keeps state from one reply to the next, so
 * the order of replies within a test matters.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include "core/error_log.h"
#include "support/program_folder_fixture.h"
#include "test_transfer_fixture.h"

class LoginTest : public TransferTest {
 protected:
  // Type 19 is the starting point; tests for other families call useFamily again before their
  // first reply.
  void SetUp() override { useFamily(19, Dump::kPirUnits, LoginFamily::PirUnits); }
};

// Follows passwordRequired through a whole login: the second refusal raises it to 1 with the
// prompt, and the acceptance puts it back to 0. The dump request that was refused at the start is
// then sent again without any further call.
TEST_F(LoginTest, RefusalThenPromptThenAcceptanceResumesThePendingRead) {
  usb().pageType = 19;
  ASSERT_TRUE(transfer.requestDump(5000));
  // Forgets the dump request itself, so that the exact list comparison below sees the login's
  // answer alone.
  commands.sent.clear();

  EXPECT_TRUE(reply("cfgpsw:error\r\n"));
  EXPECT_EQ(commands.sent, QList<QByteArray>{"cfgpsw:8517\r"});
  EXPECT_EQ(timer3.interval(), 2000);
  EXPECT_TRUE(prompt.requests.isEmpty());

  EXPECT_TRUE(reply("cfgpsw:error\r\n"));
  ASSERT_EQ(prompt.requests.size(), 1);
  const PasswordRequest& asked = prompt.requests.first();
  EXPECT_EQ(asked.title, "Security Request");
  EXPECT_EQ(asked.prefill, "8517");
  EXPECT_EQ(asked.caption, "Please provide:   Admin password");
  EXPECT_EQ(asked.confirmText, "Continue");
  EXPECT_EQ(asked.closeText, "Close");
  EXPECT_FALSE(asked.showSecond);
  EXPECT_EQ(usb().passwordRequired, 1);

  prompt.answer("4321");
  EXPECT_EQ(commands.sent.last(), "cfgpsw:4321\r");
  EXPECT_EQ(login.FirstPassHID, "4321");

  EXPECT_TRUE(reply("cfgpsw:ok\r\n"));
  EXPECT_EQ(commands.sent.last(), "getdatadump\r");
  // The wait was 2000 ms while a password was being tried; the resumed read gets back the 5000 ms
  // given to requestDump.
  EXPECT_EQ(timer3.interval(), 5000);
  EXPECT_TRUE(timer3.isActive());
  EXPECT_EQ(usb().passwordRequired, 0);

  // The flag went back to 0: the next refusal is answered with the tool's own password again.
  commands.sent.clear();
  reply("cfgpsw:error\r\n");
  // The typed password was accepted and is now the remembered one, so the automatic answer uses it
  // in place of the earlier one.
  EXPECT_EQ(commands.sent, QList<QByteArray>{"cfgpsw:4321\r"});
}

// A password is put into a command line where a semicolon separates fields and a carriage return
// ends the line, so digits alone are accepted. A refused entry sends nothing, sets status 19,
// releases the window and shows a warning.
TEST_F(LoginTest, PasswordWithANonDigitIsRefusedBeforeAnythingIsSent) {
  usb().pageType = 19;
  reply("cfgpsw:error\r\n");
  reply("cfgpsw:error\r\n");
  commands.sent.clear();
  host.locked = true;
  for (const QString& typed : {QStringLiteral("12;4"), QStringLiteral("12\r4"), QStringLiteral("1,2"),
                              QStringLiteral("abcd")}) {
    // Each round stands for a newly opened prompt. Its callback is put in place by hand, because
    // no refusal arrives between the rounds to open one.
    prompt.pending = [this](const QString& a, const QString& b) {
      login.AnswerToHIDPasswordRequest(a, b);
    };
    prompt.answer(typed);
    EXPECT_TRUE(commands.sent.isEmpty()) << typed.toStdString();
    EXPECT_EQ(usb().statusCode, 19);
    EXPECT_FALSE(host.locked);
    EXPECT_EQ(messages.captions.last(), "Warning");
  }
  prompt.pending = [this](const QString& a, const QString& b) {
    login.AnswerToHIDPasswordRequest(a, b);
  };
  // The second box is held to the same rule: a good first password does not let a bad second one
  // through.
  prompt.answer("1234", "9x");
  EXPECT_TRUE(commands.sent.isEmpty());
}

// The digit rule also covers the automatic answer, where no prompt has been involved and the value
// comes from memory.
TEST_F(LoginTest, RememberedPasswordWithANonDigitIsNotSent) {
  login.FirstPassHID = "85;7";
  reply("cfgpsw:error\r\n");
  EXPECT_TRUE(commands.sent.isEmpty());
  EXPECT_EQ(usb().statusCode, 19);
}

// Two empty texts are how the prompt reports that it was closed. The login must then unlock the
// window, which would otherwise stay locked with no reply to wait for.
TEST_F(LoginTest, ClosingThePromptReleasesTheWindowAndSendsNothing) {
  usb().pageType = 19;
  reply("cfgpsw:error\r\n");
  reply("cfgpsw:error\r\n");
  commands.sent.clear();
  host.locked = true;
  prompt.answer("", "");
  EXPECT_TRUE(commands.sent.isEmpty());
  EXPECT_EQ(usb().statusCode, 19);
  EXPECT_FALSE(host.locked);
}

// Here the second refusal calls the start page's host and opens no prompt. The plain refusal
// carries no length or tries, so the values 6 and 2 set beforehand have to fall back to 4 and 0.
TEST_F(LoginTest, SecondRefusalBeforeTheUserAskedOffersTheLoginOnTheStartPage) {
  struct StartPage : LoginHost {
    void offerLoginOnStartPage() override { ++offers; }
    int offers = 0;
  } startPage;
  // A separate login is built because the host it reports to is a constructor argument; it shares
  // the remembered passwords with the fixture's own.
  DeviceLogin startLogin(transfer, prompt, host, startPage, FirstPassHID, SecondPassHID);
  usb().passwordLength = 6;
  usb().passwordTries = 2;
  host.locked = true;
  for (int i = 0; i < 2; ++i) startLogin.handleReply("cfgpsw:error\r\n", family());
  EXPECT_EQ(startPage.offers, 1);
  EXPECT_TRUE(prompt.requests.isEmpty());
  EXPECT_EQ(usb().passwordLength, 4);
  EXPECT_EQ(usb().passwordTries, 0);
  EXPECT_FALSE(host.locked);
}

// The separator stays even when the first password is empty; without it the second would be read
// as the first.
TEST_F(LoginTest, SecondPasswordWithAnEmptyFirstSendsTheTwoPasswordForm) {
  useFamily(14, Dump::kPanels, LoginFamily::Panels);
  usb().pageType = 14;
  reply("cfgpsw:error:1:4:3\r\n");
  reply("cfgpsw:error:1:4:2\r\n");
  prompt.answer("", "5555");
  EXPECT_EQ(commands.sent.last(), "cfgpsw:;5555\r");
  EXPECT_EQ(login.SecondPassHID, "5555");
}

// The three numbers after the keyword are the second-password flag, the length and the tries left:
// 1:6:3 gives 1, 6 and 3. The automatic answer still sends the remembered four-digit pair, while
// the prompt prefills both boxes with six-digit defaults to suit the length.
TEST_F(LoginTest, PanelThreeFieldRefusalAsksForBothPasswordsOfItsLength) {
  useFamily(14, Dump::kPanels, LoginFamily::Panels);
  usb().pageType = 14;
  usb().layoutIndex = 9;
  reply("cfgpsw:error:1:6:3\r\n");
  EXPECT_EQ(commands.sent.last(), "cfgpsw:8517;8359\r");
  EXPECT_EQ(usb().secondPasswordRequired, 1);
  EXPECT_EQ(usb().passwordLength, 6);
  EXPECT_EQ(usb().passwordTries, 3);

  reply("cfgpsw:error:1:6:3\r\n");
  ASSERT_EQ(prompt.requests.size(), 1);
  const PasswordRequest& asked = prompt.requests.first();
  EXPECT_FALSE(asked.modal);
  EXPECT_TRUE(asked.showSecond);
  EXPECT_EQ(asked.prefill, "851700");
  EXPECT_EQ(asked.secondPrefill, "963800");
  EXPECT_EQ(asked.caption, "Please provide:   Installer code");
  EXPECT_EQ(asked.secondCaption, "Please provide:   Master code");
  EXPECT_EQ(asked.attemptsLine, "Remaining Attempts: 3");
}

// With nothing remembered, the length field of 6 selects the six-digit defaults already for the
// automatic answer. The tries field holds an x, which is no number and counts as 0.
TEST_F(LoginTest, PanelFirstAnswerUsesTheDefaultsOfTheLengthWhenNothingIsRemembered) {
  useFamily(7, Dump::kPanels, LoginFamily::Panels);
  login.FirstPassHID.clear();
  login.SecondPassHID.clear();
  reply("cfgpsw:error:1:6:x\r\n");
  EXPECT_EQ(commands.sent.last(), "cfgpsw:851700;963800\r");
  EXPECT_EQ(usb().passwordTries, 0);
}

// A refusal without fields asks for one password in a modal prompt, unlike the three-field form,
// whose prompt is modeless and shows two boxes.
TEST_F(LoginTest, PanelPlainRefusalAsksModallyWithTheRememberedPassword) {
  useFamily(14, Dump::kPanels, LoginFamily::Panels);
  usb().pageType = 14;
  login.FirstPassHID = "1111";
  reply("cfgpsw:error\r\n");
  EXPECT_EQ(commands.sent.last(), "cfgpsw:1111\r");
  reply("cfgpsw:error\r\n");
  ASSERT_EQ(prompt.requests.size(), 1);
  EXPECT_TRUE(prompt.requests.first().modal);
  EXPECT_EQ(prompt.requests.first().prefill, "1111");
  EXPECT_FALSE(prompt.requests.first().showSecond);
}

// Two fields after the keyword are not a password refusal. Returning false hands the reply on, and
// sending a password here would answer a question that was not asked.
TEST_F(LoginTest, PanelArmedPartitionsReplyIsLeftToThePanel) {
  useFamily(14, Dump::kPanels, LoginFamily::Panels);
  EXPECT_FALSE(login.handleReply("cfgpsw:error:1:2\r\n", family()));
  EXPECT_TRUE(commands.sent.isEmpty());
}

// The remembered value in the first round is the panel default, and in the second round nothing is
// remembered; both must end in the communicators' own default.
TEST_F(LoginTest, CommunicatorsNeverSendThePanelDefault) {
  useFamily(15, Dump::kCommunicators, LoginFamily::Communicators);
  usb().pageType = 15;
  for (const QString& remembered : {QStringLiteral("8517"), QString()}) {
    login.FirstPassHID = remembered;
    // Without the reset, the second round's refusal would count as a repeated one and would not
    // get the automatic answer.
    login.reset();
    commands.sent.clear();
    reply("cfgpsw:error\r\n");
    EXPECT_EQ(commands.sent, QList<QByteArray>{"cfgpsw:9638\r"});
  }
  reply("cfgpsw:error\r\n");
  EXPECT_EQ(prompt.requests.last().prefill, "9638");
  EXPECT_EQ(prompt.requests.last().caption, "Please provide:   SMS password");
  // Only a reply that starts with the keyword is a communicator's login reply.
  EXPECT_FALSE(login.handleReply("x cfgpsw:ok\r\n", family()));
}

// The write command goes out twice, once before the refusal and once after the acceptance. The
// first send waits 5000 ms for its acknowledgement and the repeat 10000 ms.
TEST_F(LoginTest, CommunicatorWriteAfterLoginWaitsTenSecondsForItsAcknowledgement) {
  useFamily(8, Dump::kCommunicators, LoginFamily::Communicators);
  keepAsRead(kept, *block, 40, 0);
  transfer.main_write_settings();
  runWriteTimer();
  EXPECT_EQ(timer2.interval(), 5000);
  reply("cfgpsw:error\r\n");
  reply("cfgpsw:ok\r\n");
  runWriteTimer();
  EXPECT_EQ(commands.count("writeiapbuf\r"), 2);
  EXPECT_EQ(timer2.interval(), 10000);
}

// An acceptance acts only when a refusal came before it, even if a read is marked as running. The
// last two acceptances follow a single refusal, so one dump request is expected, not two.
TEST_F(LoginTest, AcceptanceNobodyAskedForRunsNothing) {
  state.FlagReadOrWrite = HidAction::Read;
  EXPECT_TRUE(reply("cfgpsw:ok\r\n"));
  EXPECT_TRUE(commands.sent.isEmpty());
  // Asked once, the acceptance runs the pending action once.
  reply("cfgpsw:error\r\n");
  reply("cfgpsw:ok\r\n");
  reply("cfgpsw:ok\r\n");
  EXPECT_EQ(commands.sent, (QList<QByteArray>{"cfgpsw:8517\r", "getdatadump\r"}));
}

// Of the five refusals the first gets the automatic answer, the second opens the prompt and the
// other three find it open and add nothing.
TEST_F(LoginTest, OnePromptOpenAnswersForEveryRefusalUntilItIsClosed) {
  usb().pageType = 19;
  state.FlagReadOrWrite = HidAction::Read;
  for (int refusal = 0; refusal < 5; ++refusal) reply("cfgpsw:error\r\n");
  EXPECT_EQ(prompt.requests.size(), 1);
  prompt.answer(QString(), QString());
  EXPECT_EQ(usb().statusCode, 19);
  // Refusals of lines still on their way when the user closed the prompt open no other.
  reply("cfgpsw:error\r\n");
  EXPECT_EQ(prompt.requests.size(), 1);
  EXPECT_EQ(commands.sent, QList<QByteArray>{"cfgpsw:8517\r"});
}

// For type 6 with layout 8, the default and the caption are those of the SMS password, not the
// admin password that type 19 asks for.
TEST_F(LoginTest, OldTavelAnswersAndAsksWithTheSmsPassword) {
  useFamily(6, Dump::kPirUnits, LoginFamily::PirUnits);
  usb().pageType = 6;
  usb().layoutIndex = 8;
  login.FirstPassHID.clear();
  reply("cfgpsw:error\r\n");
  EXPECT_EQ(commands.sent.last(), "cfgpsw:9638\r");
  reply("cfgpsw:error\r\n");
  EXPECT_EQ(prompt.requests.last().prefill, "9638");
  EXPECT_EQ(prompt.requests.last().caption, "Please provide:   SMS password");
}

// The password travels as an argument of the read request, so the answer to a refusal is itself
// the repeated read and no separate acceptance is needed to resume it.
TEST_F(LoginTest, ControllersCarryThePasswordInTheirReadRequest) {
  useFamily(10, Dump::kControllers, LoginFamily::Controllers);
  EXPECT_TRUE(reply("getdata:wrong psw\r\n"));
  EXPECT_EQ(commands.sent, QList<QByteArray>{"getdata:9638\r"});
  EXPECT_TRUE(reply("getdata:wrong psw\r\n"));
  ASSERT_EQ(prompt.requests.size(), 1);
  EXPECT_TRUE(prompt.requests.first().modal);
  prompt.answer("246810");
  EXPECT_EQ(commands.sent.last(), "getdata:246810\r");
}

// Pins the limit from both sides: 11 digits are refused with nothing sent, and 10 are accepted.
TEST_F(LoginTest, ControllerPasswordMustFitItsCommand) {
  login.FirstPassHID = "12345678901";
  EXPECT_FALSE(login.HID_PassEnter());
  EXPECT_TRUE(commands.sent.isEmpty());
  login.FirstPassHID = "1234567890";
  EXPECT_TRUE(login.HID_PassEnter());
}

// The whole login against the error log of a temporary program folder.
class LoginLogTest : public ProgramFolderTest {};

// Covers three kinds of password: the default sent automatically, one typed and sent, and one
// typed but refused for its letter. Warnings and time-outs along the way are the places where a
// command text could slip into the log.
TEST_F(LoginLogTest, NoPasswordReachesTheErrorLog) {
  TransferRig run;
  run.useFamily(19, Dump::kPirUnits, LoginFamily::PirUnits);
  run.usb().pageType = 19;
  run.transfer.requestDump(5000);
  run.reply("cfgpsw:error\r\n");
  run.reply("cfgpsw:error\r\n");
  run.prompt.answer("73917");
  run.reply("cfgpsw:error\r\n");
  run.prompt.answer("7x3");
  run.reply("cfgpsw:ok\r\n");
  run.transfer.timer3_Tick();
  // This marker proves that the log was written and that the right file was read; otherwise an
  // empty log would pass the checks below.
  ErrorToFile(QStringLiteral("end of run"));
  const QByteArray log = readFile(QStringLiteral("Log Files/Errors/") +
                                  QFileInfo(ErrorLog::fileNameFor(QDate::currentDate())).fileName());
  ASSERT_TRUE(log.contains("end of run"));
  for (const char* secret : {"73917", "8517", "7x3"}) EXPECT_FALSE(log.contains(secret)) << secret;
}

// The device type selects the caption and the command. Type 14 asks for two passwords and sends
// both, while type 13 puts its single one into getdata. The typed answer must go out directly from
// this prompt.
TEST_F(LoginTest, StartPagePromptByDeviceTypeLeadsOnToTheRead) {
  struct Case {
    int type, layout, length, second, tries;
    const char* caption;
    const char* prefill;
    const char* attempts;
    QByteArray sent;
  };
  const Case cases[] = {
      {14, 9, 6, 1, 3, "Installer code", "851700", "Remaining Attempts: 3", "cfgpsw:1234;5678\r"},
      {6, 8, 4, 0, 0, "SMS password", "9638", "", "cfgpsw:1234\r"},
      {19, 7, 4, 0, 0, "Admin password", "8517", "", "cfgpsw:1234\r"},
      {15, 3, 4, 0, 0, "SMS password", "8517", "", "cfgpsw:1234\r"},
      {13, 1, 4, 0, 0, "SMS password", "9638", "", "getdata:1234\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    commands.sent.clear();
    prompt.requests.clear();
    usb().deviceType = uint8_t(c.type);
    usb().layoutIndex = c.layout;
    usb().passwordLength = c.length;
    usb().secondPasswordRequired = c.second;
    usb().passwordTries = c.tries;
    usb().passwordRequired = 1;
    // Both flags are cleared for each case, so that finding them set shows this call did it and
    // not the case before.
    usb().proceedFromStart = 0;
    state.ProceedFromStartHidEnabled = false;
    ASSERT_TRUE(login.askFromStartPage());
    const PasswordRequest& asked = prompt.requests.first();
    EXPECT_TRUE(asked.modal);
    EXPECT_EQ(asked.caption, QStringLiteral("Please provide:   ") + c.caption);
    EXPECT_EQ(asked.prefill, c.prefill);
    EXPECT_EQ(asked.showSecond, c.second == 1);
    EXPECT_EQ(asked.attemptsLine, c.attempts);
    EXPECT_TRUE(state.ProceedFromStartHidEnabled);
    EXPECT_EQ(usb().proceedFromStart, 1);
    prompt.answer("1234", c.second ? "5678" : "");
    EXPECT_EQ(commands.sent, QList<QByteArray>{c.sent});
  }
  // When no password is required the call returns false, which tells the caller that no prompt was
  // opened.
  usb().passwordRequired = 0;
  EXPECT_FALSE(login.askFromStartPage());
}

// The prompt can outlive the connection. An answer given after linkLost() is neither sent nor
// remembered, so a password meant for one device does not reach the next one attached.
TEST_F(LoginTest, PasswordTypedForADeviceThatWentAwayIsNotSent) {
  usb().pageType = 19;
  reply("cfgpsw:error\r\n");
  reply("cfgpsw:error\r\n");
  ASSERT_TRUE(prompt.pending);
  transfer.linkLost();
  commands.sent.clear();
  prompt.answer("4321");
  EXPECT_TRUE(commands.sent.isEmpty());
  EXPECT_NE(login.FirstPassHID, "4321");
}

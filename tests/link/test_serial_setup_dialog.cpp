/*
 * Checks how the serial setup dialog fills its two lists and what its buttons write to the shared
 * SerialSettings values. Each fixture test starts with port 5 and speed 19200, which differ from
 * what the dialog shows, so a value that was kept can be told from one that was written. Text goes
 * into the combo boxes, then OK is pressed or its handler called, and the settings are read back.
 * The port is stored as its place in the list counted from 1, not as a name.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "link/serial_port.h"
#include "ui/shell/form2.h"

namespace {

class SerialSetupDialogTest : public ::testing::Test {
 protected:
  // Runs after the dialog member has been built, so these values cannot influence what it first
  // shows. They are static and outlive a test, hence the fresh start for each one.
  void SetUp() override {
    SerialSettings::COM_INDEX = 5;
    SerialSettings::BAUD_RATE = 19200;
  }
  // The widgets are looked up by object name; renaming one in the dialog makes these return null
  // and the tests crash.
  QComboBox* port() { return dialog.findChild<QComboBox*>(QStringLiteral("comboBox1")); }
  QComboBox* speed() { return dialog.findChild<QComboBox*>(QStringLiteral("comboBox2")); }
  QPushButton* ok() { return dialog.findChild<QPushButton*>(QStringLiteral("button1")); }
  QPushButton* cancel() { return dialog.findChild<QPushButton*>(QStringLiteral("button2")); }

  // Each choice pairs a device path with a description, which may be empty.
  Form2 dialog{SerialPortChoices{{QStringLiteral("/dev/ttyS0"), QString()},
                                 {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB-Serial Controller")},
                                 {QStringLiteral("/dev/pts/7"), QString()}}};
};

TEST_F(SerialSetupDialogTest, OpensOnTheFirstPortAnd9600WithTheMachinesPorts) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setup"));
  EXPECT_EQ(port()->currentText(), QStringLiteral("ttyS0"));
  EXPECT_EQ(speed()->currentText(), QStringLiteral("9600"));
  ASSERT_EQ(port()->count(), 3);
  // An item shows the last part of the path, with the description in brackets if there is one, so
  // "/dev/pts/7" is listed as just "7". The full path stays reachable as the tool tip.
  EXPECT_EQ(port()->itemText(1), QStringLiteral("ttyUSB0 (USB-Serial Controller)"));
  EXPECT_EQ(port()->itemText(2), QStringLiteral("7"));
  EXPECT_EQ(port()->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("/dev/ttyUSB0"));
  ASSERT_EQ(speed()->count(), 15);
  EXPECT_EQ(speed()->itemText(0), QStringLiteral("110"));
  EXPECT_EQ(speed()->itemText(14), QStringLiteral("256000"));
  EXPECT_EQ(ok()->text(), QStringLiteral("OK"));
  EXPECT_EQ(cancel()->text(), QStringLiteral("CANCEL"));
  EXPECT_TRUE(dialog.windowFlags() & Qt::Tool);
}

TEST_F(SerialSetupDialogTest, OkWithoutChangesSetsPort1And9600) {
  dialog.show();
  ok()->click();
  EXPECT_EQ(SerialSettings::COM_INDEX, 1);
  EXPECT_EQ(SerialSettings::BAUD_RATE, 9600);
  EXPECT_FALSE(dialog.isVisible());
}

struct TypedCase {
  const char* name;
  const char* port;
  const char* speed;
  int portAfter;
  int speedAfter;
};

// The parameter comes through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class SerialSetupTypedTest : public SerialSetupDialogTest,
                             public ::testing::WithParamInterface<TypedCase> {};

TEST_P(SerialSetupTypedTest, TakesOnlyTextsThatAreItems) {
  // Sets only the text in the edit field and leaves the current index alone, so the handler has to
  // judge the text itself.
  port()->setEditText(QString::fromLatin1(GetParam().port));
  speed()->setEditText(QString::fromLatin1(GetParam().speed));
  dialog.button1_Click();
  EXPECT_EQ(SerialSettings::COM_INDEX, GetParam().portAfter);
  EXPECT_EQ(SerialSettings::BAUD_RATE, GetParam().speedAfter);
}

// Port and speed are judged separately: "ttyS9" with "9600" keeps port 5 but still takes the
// speed. The match is exact, case included, so "TTYS0" with "9601" changes neither. "7" is the
// third item and therefore gives port 3.
INSTANTIATE_TEST_SUITE_P(Texts, SerialSetupTypedTest,
                         ::testing::Values(TypedCase{"SecondPort", "ttyUSB0 (USB-Serial Controller)", "115200", 2, 115200},
                                           TypedCase{"UnknownPortKept", "ttyS9", "9600", 5, 9600},
                                           TypedCase{"WindowsNameKept", "COM1", "9600", 5, 9600},
                                           TypedCase{"OtherCaseKept", "TTYS0", "9601", 5, 19200},
                                           TypedCase{"LastPort", "7", "256000", 3, 256000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The typed port is a valid item, so OK would have stored 2; the unchanged 5 shows that Cancel
// discards it.
TEST_F(SerialSetupDialogTest, CancelChangesNothing) {
  port()->setEditText(QStringLiteral("ttyUSB0 (USB-Serial Controller)"));
  dialog.show();
  cancel()->click();
  EXPECT_EQ(SerialSettings::COM_INDEX, 5);
  EXPECT_EQ(SerialSettings::BAUD_RATE, 19200);
  EXPECT_FALSE(dialog.isVisible());
}

// With an empty list no port text can match, so the number stays at 4, while the speed is still
// taken from its own list.
TEST(SerialSetupDialogWithoutPorts, OkKeepsThePortNumber) {
  SerialSettings::COM_INDEX = 4;
  Form2 dialog{SerialPortChoices{}};
  dialog.button1_Click();
  EXPECT_EQ(SerialSettings::COM_INDEX, 4);
  EXPECT_EQ(SerialSettings::BAUD_RATE, 9600);
}

}  // namespace

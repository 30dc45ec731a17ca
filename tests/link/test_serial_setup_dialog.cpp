#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "link/serial_port.h"
#include "ui/shell/form2.h"

namespace {

class SerialSetupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SerialSettings::COM_INDEX = 5;
    SerialSettings::BAUD_RATE = 19200;
  }
  QComboBox* port() { return dialog.findChild<QComboBox*>(QStringLiteral("comboBox1")); }
  QComboBox* speed() { return dialog.findChild<QComboBox*>(QStringLiteral("comboBox2")); }
  QPushButton* ok() { return dialog.findChild<QPushButton*>(QStringLiteral("button1")); }
  QPushButton* cancel() { return dialog.findChild<QPushButton*>(QStringLiteral("button2")); }

  Form2 dialog{QStringList({"/dev/ttyS0", "/dev/ttyUSB0"})};
};

TEST_F(SerialSetupDialogTest, OpensOnCom1And9600WithItsItems) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setup"));
  EXPECT_EQ(port()->currentText(), QStringLiteral("COM1"));
  EXPECT_EQ(speed()->currentText(), QStringLiteral("9600"));
  ASSERT_EQ(port()->count(), 32);
  EXPECT_EQ(port()->itemText(31), QStringLiteral("COM32"));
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

class SerialSetupTypedTest : public SerialSetupDialogTest,
                             public ::testing::WithParamInterface<TypedCase> {};

TEST_P(SerialSetupTypedTest, TakesOnlyTextsThatAreItems) {
  port()->setEditText(QString::fromLatin1(GetParam().port));
  speed()->setEditText(QString::fromLatin1(GetParam().speed));
  dialog.button1_Click();
  EXPECT_EQ(SerialSettings::COM_INDEX, GetParam().portAfter);
  EXPECT_EQ(SerialSettings::BAUD_RATE, GetParam().speedAfter);
}

INSTANTIATE_TEST_SUITE_P(Texts, SerialSetupTypedTest,
                         ::testing::Values(TypedCase{"Com7", "COM7", "115200", 7, 115200},
                                           TypedCase{"Com33Kept", "COM33", "9600", 5, 9600},
                                           TypedCase{"LowerCaseKept", "com2", "9601", 5, 19200},
                                           TypedCase{"LastPort", "COM32", "256000", 32, 256000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialSetupDialogTest, CancelChangesNothing) {
  port()->setEditText(QStringLiteral("COM3"));
  dialog.show();
  cancel()->click();
  EXPECT_EQ(SerialSettings::COM_INDEX, 5);
  EXPECT_EQ(SerialSettings::BAUD_RATE, 19200);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace

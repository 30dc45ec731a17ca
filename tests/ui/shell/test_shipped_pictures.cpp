/*
 * Installs the default resources, gives the password prompt a picture path inside the program
 * folder, and checks that its label holds a loaded pixmap at least 32 pixels wide rather than an
 * empty one.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>

#include "core/program_folder.h"
#include "shell_window_fixture.h"
#include "ui/shell/form4.h"

namespace {

class ShippedPictureTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    installDefaultResources();
  }
};

TEST_F(ShippedPictureTest, ThePasswordPromptShowsTheWarningPictureTheToolShips) {
  Form4 prompt;
  prompt.IconPlace = ProgramFolder::file(QStringLiteral("Resources/Pictures/warning_icon.png"));
  prompt.show();
  const auto* picture = prompt.findChild<QLabel*>(QStringLiteral("pictureBox1"));
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->pixmap().isNull());
  EXPECT_GE(picture->pixmap().width(), 32);
}

}  // namespace

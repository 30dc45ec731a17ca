// Configuration files through the real window against the simulated device: a read image saved,
// loaded into a fresh start of the program and written to a device; files that are refused; saves
// that fail; the backup offered before a firmware upgrade.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "families/kit/summary_page.h"
#include "sim/config_image.h"
#include "sim/device_models.h"
#include "sim/version_rows.h"
#include "support/window_sim_fixture.h"
#include "ui/shell/main_window_shell.h"
#include "updates/firmware_update.h"

namespace {

// One row drives a whole round trip: attachDevice() takes the model and layoutIndex, readAndOpen()
// expects the window's page type to equal deviceType, and imageSize() looks up the table at
// layoutIndex to check the length of the stored image. The four values have to describe the same
// device, or the row fails before a file is touched.
struct FamilyCase {
  const char* model;   // the simulated device's model
  const char* table;   // its version table, whose row gives its image size
  int deviceType;
  int layoutIndex;
};

class ConfigFileTest : public WindowSimTest {
 protected:
  QString tables() const { return path(QStringLiteral("Resources/versions.dat")); }
  // Looks the size up in the same versions.dat that attachDevice() hands to the simulator, so the
  // expected size and the simulated device follow one table.
  int imageSize(const char* table, int layout) const {
    return sim::imageSizeOfRow(tables(), QString::fromLatin1(table), layout);
  }

  // A device of the model whose firmware is that row of its table; its image is the row's size,
  // or `image` when one is given.
  void attachDevice(const char* model, int layout, const QByteArray& image = {}) {
    sim::Options options;
    options.model = QString::fromLatin1(model);
    options.layoutIndex = layout;
    options.versionTables = tables();
    options.image = image;
    attach(options);
  }
  // Read at attach, then opened from the start page.
  void readAndOpen(int deviceType) {
    // The read starts on its own at attach, so this waits for the loaded page together with status
    // 4. On a timeout the message lists the commands the device received. A failed ASSERT here
    // returns from this helper alone, which is why callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(waitFor([&] { return usb().pageLoaded == 1 && usb().statusCode == 4; }, 15000))
        << usb().statusCode << " " << server->commands().join('|').toStdString();
    window->OpeningUsbConfig();
    ASSERT_EQ(usb().pageType, deviceType);
  }
  // The old window goes before the server it talked to, and the new window is made once both are
  // gone. It has no device until attachDevice() is called again, so whatever a test needs from the
  // old server has to be copied first.
  void freshStart() {
    window.reset();
    server.reset();
    window = std::make_unique<Form1>();
    window->prepareFamilies();
  }
  // The next file dialog is answered with `file`.
  void answerDialogWith(const QString& file) {
    // The path is captured by value because the function outlives this call. It ignores both
    // arguments, so it answers a save and a load alike, and it stays in place until another answer
    // replaces it.
    window->chooseConfigFile = [file](bool, const QString&) { return file; };
  }
  void trigger(const char* entry) { window->shell->action(QString::fromLatin1(entry))->trigger(); }
  // The folder is created on each call, so the returned path can be written straight away. Its
  // name has a space in it, which puts such a path through both save and load.
  QString userFile(const QString& name) const {
    QDir().mkpath(path(QStringLiteral("user data")));
    return path(QStringLiteral("user data/") + name);
  }
  // A file that cannot be opened gives empty bytes, so a missing save shows up as a failed
  // comparison with the expected image.
  static QByteArray contentOf(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  // The file is closed when `out` goes out of scope, so the bytes are on the disk's side before
  // the window is asked to load them.
  static void writeTo(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    out.write(bytes);
  }
  // The summary page the window shows, or nullptr.
  SummaryPage* shownSummary() const {
    // isVisibleTo() asks whether the page would show if the window did, so the answer does not
    // depend on the window itself being on screen.
    for (SummaryPage* page : window->findChildren<SummaryPage*>())
      if (page->isVisibleTo(window.get())) return page;
    return nullptr;
  }
  // Takes the full kImageSize bytes, not just the length of the current image, so a change past
  // its end is noticed too. The bytes are copied, which lets a test keep the state from before an
  // action and compare it later.
  QByteArray shownConfiguration() { return QByteArray(reinterpret_cast<const char*>(usb().configImage), kImageSize); }
  int lineCommands() const { return commandsStartingWith("PFW:"); }
};

// ---- the round trip, one family a row

class ConfigFileRoundTrip : public ConfigFileTest, public ::testing::WithParamInterface<FamilyCase> {};

// The image passes through each station in turn: device, file, new window, second device, and back
// by a read. Each station is compared with the bytes the first device held, so a failure points at
// the step that changed them.
TEST_P(ConfigFileRoundTrip, ReadSavedLoadedIntoAFreshStartWrittenAndReadBack) {
  const FamilyCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(attachDevice(c.model, c.layoutIndex));
  ASSERT_NO_FATAL_FAILURE(readAndOpen(c.deviceType));
  // Copied here because freshStart() destroys this server, while the bytes remain the reference to
  // the end of the test.
  const QByteArray read = server->storedImage();
  ASSERT_EQ(read.size(), imageSize(c.table, c.layoutIndex));

  // Saved: the file is the image read, byte for byte.
  const QString file = userFile(QStringLiteral("backup.cfg"));
  // The answer has to be in place before the menu entry is triggered, since the dialog is asked
  // for during the trigger.
  answerDialogWith(file);
  trigger("saveConfigToolStripMenuItem");
  // Checked without a wait: the save is expected to be complete when the trigger returns, with 21
  // as its status.
  EXPECT_EQ(usb().statusCode, 21);
  EXPECT_EQ(contentOf(file), read);

  // A fresh start against a device of that model and layout that holds another image.
  freshStart();
  QByteArray other = read;
  // Inverting a byte always changes it (0x00 becomes 0xFF), so the second device differs from the
  // file in its first 64 bytes, while the end of the image stays as it was. Without the
  // difference, the comparisons after the load and the write would pass even if neither had done
  // anything.
  for (int at = 0; at < 64; ++at) other[at] = char(~other[at]);
  ASSERT_NO_FATAL_FAILURE(attachDevice(c.model, c.layoutIndex, other));
  ASSERT_NO_FATAL_FAILURE(readAndOpen(c.deviceType));
  answerDialogWith(file);
  // This goes through loadFromFileToolStripMenuItem, while the refusal tests use
  // loadConfigToolStripMenuItem, so both menu entries for loading are exercised.
  trigger("loadFromFileToolStripMenuItem");
  EXPECT_EQ(usb().statusCode, 22);
  ASSERT_NE(shownSummary(), nullptr);
  // The page has to show the file's bytes. The attached device's own image would give other text
  // because of the 64 inverted bytes.
  EXPECT_EQ(shownSummary()->hexText(),
            hexView(reinterpret_cast<const uint8_t*>(read.constData()), int32_t(read.size())));

  // Written: the device holds the file's bytes, and a read finds them there.
  window->CommandWRITE_Click();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 2; }, 20000))
      << usb().statusCode << " " << prompts.texts.join('|').toStdString();
  EXPECT_EQ(server->storedImage(), read);
  // Clears the write's status 2, so the code printed if the next wait fails is one set after the
  // read was asked for.
  usb().statusCode = 0;
  window->CommandREAD_Click();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; }, 15000)) << usb().statusCode;
  // The comparison stops at the image's length, as the buffer is addressed by pointer and carries
  // no size of its own.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(window->buf99->readImage), read.size()), read);
}

// Each row names the version table as it is spelled in versions.dat, which does not always follow
// the model's capitals: Ulmar goes with Vertions_ulmar. The model doubles as the test's name, so
// it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Families, ConfigFileRoundTrip,
    ::testing::Values(FamilyCase{"Norvel", "Vertions_Norvel", 14, 3},
                      FamilyCase{"Mavrel", "Vertions_Mavrel", 7, 5},
                      FamilyCase{"Tavel", "Vertions_Tavel", 6, 4},
                      FamilyCase{"Ulmar", "Vertions_ulmar", 16, 2},
                      FamilyCase{"Sorvi", "Vertions_sorvi", 19, 3},
                      FamilyCase{"Dunvi", "Vertions_Dunvi", 10, 3},
                      FamilyCase{"Jeltra", "Vertions_Jeltra", 9, 2},
                      FamilyCase{"Kembro", "Vertions_Kembro", 12, 1},
                      FamilyCase{"Wendo", "Vertions_Wendo", 8, 4},
                      FamilyCase{"Zelko", "Vertions_Zelko", 15, 5}),
    [](const auto& info) { return std::string(info.param.model); });

// ---- files refused on load: the message says why, and nothing shown changes

// Where a case makes its file, and what it may make it from.
struct RefusalSource {
  QString folder;
  // Lets a case work out the image size of another family.
  QString tables;
  QByteArray norvel;  // the image the Norvel device holds
  // Writes the bytes under one fixed name and returns the path. The folder has to exist already;
  // the test creates it before it calls make().
  QString write(const QByteArray& bytes) const {
    const QString file = QDir(folder).filePath(QStringLiteral("refused.cfg"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(bytes);
    return file;
  }
};

// The file is made by a function, not given as bytes, because most cases are derived from the
// image of the device attached in the running test. The message is matched with contains(), so a
// distinctive part of the text is enough here.
struct RefusedCase {
  const char* name;
  std::function<QString(const RefusalSource&)> make;  // empty: the case cannot be made here
  const char* message;                                // what the refusal says
};

class ConfigFileRefused : public ConfigFileTest, public ::testing::WithParamInterface<RefusedCase> {};

// Opens a good Norvel first, so there is a shown image that a refused load could damage. The state
// is recorded just before the load and compared just after it.
TEST_P(ConfigFileRefused, SaysWhyAndLeavesTheShownImageAlone) {
  const RefusedCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(attachDevice("Norvel", 3));
  ASSERT_NO_FATAL_FAILURE(readAndOpen(14));
  const QByteArray norvel = server->storedImage();
  QDir().mkpath(path(QStringLiteral("files")));
  const QString file = c.make({path(QStringLiteral("files")), tables(), norvel});
  if (file.isEmpty()) GTEST_SKIP() << "root reads a file whatever its permissions say";
  const QString hexBefore = shownSummary()->hexText();
  const QByteArray configBefore = shownConfiguration();
  // Drops whatever was recorded during attach and opening, so the single prompt expected below
  // belongs to the load.
  prompts.texts.clear();
  prompts.captions.clear();
  // The read left 4 here. Starting from 0 shows that the refused load sets no status, neither the
  // 22 of a successful load nor another.
  usb().statusCode = 0;

  answerDialogWith(file);
  trigger("loadConfigToolStripMenuItem");

  // A hard assertion, because the lines below index the first entry and the list may be empty.
  ASSERT_EQ(prompts.texts.size(), 1);
  EXPECT_TRUE(prompts.texts[0].contains(QLatin1String(c.message))) << prompts.texts[0].toStdString();
  EXPECT_EQ(prompts.captions[0], QStringLiteral("Warning"));
  EXPECT_EQ(usb().statusCode, 0);
  EXPECT_EQ(shownSummary()->hexText(), hexBefore);
  EXPECT_EQ(shownConfiguration(), configBefore);
  // The window holds the image in more than one place. Besides the page's hex text and the USB
  // buffer, the family's own copy and its layout index have to stay as the read left them.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(window->ConfigNorvel->image), norvel.size()), norvel);
  EXPECT_EQ(window->ConfigNorvel->layoutIndex, 3);
}

// The generator has a fixed seed, so the same bytes come out on each run and a failure can be
// repeated.
QByteArray noise(int size) {
  QByteArray bytes(size, '\0');
  QRandomGenerator generator(15);
  for (char& byte : bytes) byte = char(generator.generate() & 0xFF);
  return bytes;
}

// The cases cover the size, the end marker, the family and the ways a path can fail to open. The
// two sizes next to the right one, a byte less and a byte more, show that the length has to match
// exactly.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigFileRefused,
    ::testing::Values(
        RefusedCase{"Empty", [](const RefusalSource& s) { return s.write({}); },
                    "The configuration file is empty."},
        RefusedCase{"OneByteShort",
                    [](const RefusalSource& s) { return s.write(s.norvel.left(s.norvel.size() - 1)); },
                    "is not the size of any Norvel configuration"},
        RefusedCase{"OneByteLong", [](const RefusalSource& s) { return s.write(s.norvel + '\x00'); },
                    "is not the size of any Norvel configuration"},
        RefusedCase{"WrongEndMarker",
                    [](const RefusalSource& s) {
                      QByteArray bytes = s.norvel;
                      // The length stays right and just the last byte changes, so the refusal has
                      // to come from the end marker check and not from the size.
                      bytes[bytes.size() - 1] = '\x55';
                      return s.write(bytes);
                    },
                    "does not end with the end marker of a Norvel configuration"},
        RefusedCase{"AnotherFamilysFile",
                    [](const RefusalSource& s) {
                      // The file is built like the Norvel files in these tests, with the same
                      // Panel end marker. What sets it apart is its length, taken from layout 2 of
                      // the Mavrel table, and the message has to name the Mavrel from that.
                      const int mavrel = sim::imageSizeOfRow(s.tables, QStringLiteral("Vertions_Mavrel"), 2);
                      return s.write(sim::patternImage(mavrel, sim::endMarker(sim::Family::Panel), false));
                    },
                    "configuration file of the Mavrel, not of the Norvel"},
        RefusedCase{"NoiseOfOneMebibyte", [](const RefusalSource& s) { return s.write(noise(1 << 20)); },
                    "larger than a configuration image"},
        RefusedCase{"ADirectory", [](const RefusalSource& s) { return s.folder; }, "it is a folder"},
        RefusedCase{"AFileThatIsGone",
                    [](const RefusalSource& s) { return QDir(s.folder).filePath(QStringLiteral("gone.cfg")); },
                    "cannot be opened"},
        RefusedCase{"AnUnreadableFile",
                    [](const RefusalSource& s) {
                      // Root can read a file without read permission, so the case would not test
                      // anything. The empty path makes the test skip itself.
                      if (geteuid() == 0) return QString();
                      const QString file = s.write(s.norvel);
                      // Leaves the owner write permission alone, so opening the file for reading
                      // fails although it exists and its content is valid.
                      QFile::setPermissions(file, QFileDevice::WriteOwner);
                      return file;
                    },
                    "cannot be opened"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a loaded image goes only to a device of its model and layout

struct WriteRefusedCase {
  const char* name;
  const char* device;  // the model attached
  int deviceLayout;
  MainWindowShell::DeviceEntry page;  // the page the file is loaded on, from the Select device menu
  int fileLayout;      // the Norvel layout of the file
  // Compared as the whole text, unlike the fragments in RefusedCase, because the models and
  // layouts it names are what is being tested.
  const char* message;
};

class LoadedImageWriteRefused : public ConfigFileTest,
                                public ::testing::WithParamInterface<WriteRefusedCase> {};

// The load has to succeed and the write has to be refused. The page comes from the menu instead of
// from the device, which is how a Norvel page can be open while a Mavrel is attached.
TEST_P(LoadedImageWriteRefused, SaysWhyAndSendsNothing) {
  const WriteRefusedCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(attachDevice(c.device, c.deviceLayout));
  ASSERT_TRUE(waitFor([&] { return usb().pageLoaded == 1 && usb().statusCode == 4; }, 15000));
  window->shell->deviceEntry(c.page)->trigger();
  // Holds for both rows: 14 is the Norvel's page, whichever device is on the cable.
  ASSERT_EQ(usb().pageType, 14);
  const QByteArray stored = server->storedImage();
  const QString file = userFile(QStringLiteral("other.cfg"));
  writeTo(file, sim::patternImage(imageSize("Vertions_Norvel", c.fileLayout),
                                  sim::endMarker(sim::Family::Panel), false));
  answerDialogWith(file);
  trigger("loadConfigToolStripMenuItem");
  // If the load were refused, the write below would have nothing to refuse, so the test stops here
  // and prints the prompts.
  ASSERT_EQ(usb().statusCode, 22) << prompts.texts.join('|').toStdString();
  prompts.texts.clear();

  window->CommandWRITE_Click();
  // That nothing is sent cannot be waited for, so the window gets some time in which a wrongly
  // started write would reach the server.
  settle(500);
  ASSERT_EQ(prompts.texts.size(), 1);
  EXPECT_EQ(prompts.texts[0], QLatin1String(c.message));
  EXPECT_EQ(lineCommands(), 0);
  EXPECT_EQ(commandCount(QStringLiteral("writeiapbuf")), 0);
  EXPECT_EQ(server->storedImage(), stored);
}

// In the first row the model matches and the layouts differ, 4 in the file against 3 in the
// device. In the second both differ, 3 against 5, and the message speaks of the model, so that
// check has precedence.
INSTANTIATE_TEST_SUITE_P(
    Devices, LoadedImageWriteRefused,
    ::testing::Values(
        WriteRefusedCase{"AnotherLayout", "Norvel", 3, MainWindowShell::NorvelEntry, 4,
                         "The configuration shown is for Norvel layout 4, but the connected device "
                         "has layout 3. It is not written."},
        WriteRefusedCase{"AnotherModel", "Mavrel", 5, MainWindowShell::NorvelEntry, 3,
                         "The configuration shown is for the Norvel, but the connected device is a "
                         "Mavrel. It is not written."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- offline: a page opened without a device

TEST_F(ConfigFileTest, AFileIsPreparedOfflineOnAPageOpenedFromTheMenu) {
  window->shell->deviceEntry(MainWindowShell::NorvelEntry)->trigger();
  ASSERT_EQ(usb().pageType, 14);
  // Nothing was read, so nothing can be saved yet.
  answerDialogWith(userFile(QStringLiteral("never.cfg")));
  trigger("saveToFileToolStripMenuItem");
  // Compares the whole list, so it also shows that opening the page without a device raised no
  // prompt.
  EXPECT_EQ(prompts.texts, QStringList{QStringLiteral("Failed: There is no data to save.")});
  EXPECT_FALSE(QFile::exists(userFile(QStringLiteral("never.cfg"))));

  const QByteArray image = sim::patternImage(imageSize("Vertions_Norvel", 6), sim::endMarker(sim::Family::Panel), false);
  const QString file = userFile(QStringLiteral("prepared.cfg"));
  writeTo(file, image);
  answerDialogWith(file);
  trigger("loadConfigToolStripMenuItem");
  EXPECT_EQ(usb().statusCode, 22);
  // No device is attached that could supply a layout, so the 6 has to be worked out from the file.
  EXPECT_EQ(shownSummary()->layoutText(), QStringLiteral("6"));
  // Saved again under another name, it is the same file.
  const QString copy = userFile(QStringLiteral("copy"));
  // The answer carries no extension and the save adds it: "copy" becomes "copy.cfg", the name read
  // back below.
  answerDialogWith(copy);
  trigger("saveConfigToolStripMenuItem");
  EXPECT_EQ(usb().statusCode, 21);
  EXPECT_EQ(contentOf(copy + QStringLiteral(".cfg")), image);
}

// The families whose file form is not known say so, and open no dialog.
TEST_F(ConfigFileTest, AFamilyWithoutAKnownFileFormSaysSo) {
  sim::Options options;
  options.model = QStringLiteral("Feskal");
  attach(options);
  ASSERT_NO_FATAL_FAILURE(readAndOpen(13));
  int dialogs = 0;
  // Counts the calls and returns an empty name. A count of 0 afterwards shows that the refusal
  // comes before the dialog, not after it.
  window->chooseConfigFile = [&dialogs](bool, const QString&) { return ++dialogs, QString(); };
  trigger("saveConfigToolStripMenuItem");
  trigger("loadConfigToolStripMenuItem");
  EXPECT_EQ(dialogs, 0);
  const QString message = QStringLiteral(
      "Configuration files of the Feskal are not supported: its file begins with a text header "
      "whose form is not known.");
  // One message for the save and one for the load, in that order and with the same wording.
  EXPECT_EQ(prompts.texts, (QStringList{message, message}));
}

// ---- saves that fail leave an earlier file whole

// A small tmpfs of its own, mounted for the test and gone after it.
class SmallDisk {
 public:
  explicit SmallDisk(const QString& folder) : folder_(folder) {
    QDir().mkpath(folder);
    // Mounting needs privileges that a test run may lack. A failure is kept as a state, not
    // raised, so that the test can skip and give the reason.
    mounted_ = ::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, "size=16k") == 0;
    // errno has to be read right after the failed mount, before another call can overwrite it.
    if (!mounted_) error_ = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~SmallDisk() {
    // MNT_DETACH takes the mount out of the folder tree even if something still has a file open on
    // it, so the folder is not left busy.
    if (mounted_) ::umount2(folder_.toLocal8Bit().constData(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  QString error() const { return error_; }
  // A remount keeps the files already on the disk, so the earlier backup stays readable while new
  // writes are refused. It fails while a file there is open for writing, so files have to be
  // closed first.
  bool makeReadOnly() {
    return ::mount("tmpfs", folder_.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                   "size=16k") == 0;
  }

 private:
  QString folder_;
  // Stays false when the mount fails, which keeps the destructor from unmounting something this
  // object did not mount.
  bool mounted_ = false;
  QString error_;
};

struct FailedSaveCase {
  const char* name;
  bool readOnly;  // else the disk is full
};

class ConfigFileSaveFails : public ConfigFileTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(ConfigFileSaveFails, ReportsItAndLeavesTheEarlierFileWhole) {
  const FailedSaveCase& c = GetParam();
  // A local of the test body, so it is unmounted before the fixture that owns the surrounding
  // folder is torn down.
  SmallDisk disk(path(QStringLiteral("disk")));
  if (!disk.mounted()) GTEST_SKIP() << "a small tmpfs cannot be mounted here: " << disk.error().toStdString();
  const QString file = path(QStringLiteral("disk/backup.cfg"));
  const QByteArray earlier(3000, 'e');
  writeTo(file, earlier);
  if (c.readOnly) {
    ASSERT_TRUE(disk.makeReadOnly());
  } else {
    // With pages of 4 KiB the 16k disk has four. The 3000 bytes of the earlier backup take one and
    // these 9000 take three (two hold 8192), so no page is left for a new file.
    writeTo(path(QStringLiteral("disk/filler")), QByteArray(9000, 'f'));
  }
  ASSERT_NO_FATAL_FAILURE(attachDevice("Norvel", 3));  // an image larger than the room left
  ASSERT_NO_FATAL_FAILURE(readAndOpen(14));
  usb().statusCode = 0;
  answerDialogWith(file);
  trigger("saveConfigToolStripMenuItem");
  ASSERT_EQ(prompts.texts.size(), 1);
  // Just the start is compared, since the rest gives the cause, which differs between a read-only
  // and a full disk.
  EXPECT_TRUE(prompts.texts[0].startsWith(QStringLiteral("The configuration file could not be saved: ")))
      << prompts.texts[0].toStdString();
  EXPECT_EQ(prompts.captions[0], QStringLiteral("Error"));
  EXPECT_NE(usb().statusCode, 21);
  // The old content has to survive, so a save may not empty the target before the new bytes are
  // stored.
  EXPECT_EQ(contentOf(file), earlier);
  // Looks for leftovers: a partly written file with "backup" in its name would appear as a second
  // entry. The filter keeps the filler file of the full disk out of the list.
  EXPECT_EQ(QDir(path(QStringLiteral("disk"))).entryList(QDir::Files).filter(QStringLiteral("backup")),
            QStringList{QStringLiteral("backup.cfg")});
}

INSTANTIATE_TEST_SUITE_P(Folders, ConfigFileSaveFails,
                         ::testing::Values(FailedSaveCase{"ReadOnlyFolder", true},
                                           FailedSaveCase{"FullDisk", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the backup offered before a firmware upgrade

TEST_F(ConfigFileTest, TheBackupBeforeAFirmwareUpgradeIsSavedWhenTheUserSaysYes) {
  ASSERT_NO_FATAL_FAILURE(attachDevice("Sorvi", 2));
  ASSERT_TRUE(waitFor([&] { return usb().pageLoaded == 1 && usb().statusCode == 4; }, 15000));
  window->RunFwUpdateManager(QStringLiteral("SORVI"), QString::fromLatin1(usb().firmwareText), false);
  const QString question = QStringLiteral(
      "It is recommended to save a backup file for Your current configuration.\n\nSave configuration "
      "to a file?");
  const QString file = userFile(QStringLiteral("before upgrade.cfg"));
  // Set before the "no" as well, so a save made against the user's answer would leave a file for
  // the check below to find.
  answerDialogWith(file);

  prompts.confirmAnswer = false;
  window->UpgradeCurrentDeviceFw(kUsbConnection);
  EXPECT_EQ(prompts.texts, QStringList{question});
  EXPECT_EQ(prompts.captions, QStringList{QStringLiteral("Warning")});
  EXPECT_FALSE(QFile::exists(file));

  // The same call again with the other answer. Everything but the answer is unchanged, so the file
  // that now appears is due to the "yes".
  prompts.confirmAnswer = true;
  window->UpgradeCurrentDeviceFw(kUsbConnection);
  EXPECT_EQ(contentOf(file), server->storedImage());
  EXPECT_EQ(usb().statusCode, 21);
}

}  // namespace

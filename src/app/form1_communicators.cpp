// The window's side of the communicators (Wendo, Zelko, Vesk) and of the Pelko and Caskor
// management: their host, their page set and the forwards the other concerns call by name.
#include <QCheckBox>
#include <QTextBlock>
#include <QTextEdit>

#include <cstring>

#include "app/form1.h"
#include "core/status_codes.h"
#include "link/status_table.h"
#include "ui/shell/form2.h"

namespace {
// Ties the three communicator models and the two managed ones to the window. The prepare methods
// build their engines once and register their tables, and the page table maps a device type to the
// code that builds, decodes or encodes its page. Replies enter through one-line forwards to the
// engines; an engine reaches back through CommunicatorSide, which starts a decode, and the summary
// is then drawn from the engine's image. prepareCommunicators must run before
// prepareManagedDevices, which dereferences the side object made there, and both must run before
// the forwards, which use the engines without a null check.
constexpr int kFirstEventsLogLayout = 4;  // a Zelko shows its events log from this layout on

// The communicators' and the managed devices' models in the window's page table. The Vesk keeps
// its image in its serial reader, the managed devices theirs in their own views.
void addCommunicatorPages(Form1& window) {
  // Looks the pointer up at call time instead of storing it, so the table yields whatever page set
  // the window holds then, null before one is built.
  const auto set = [&window]() -> QWidget* { return window.communicatorPages; };
  window.familyPages.add(Communicators::kWendo,
                         {.build = [&window] { window.wendo_page(); },
                          .decode = [&window](int32_t layout) { window.wendo_VarOut(layout); },
                          .encode = [&window](int32_t layout, int connection) {
                            // Must come before the copy, which takes the shared write image as
                            // this call leaves it. The copy always moves kImageSize bytes into the
                            // record of the connection being encoded.
                            window.wendo_VarIn(layout);
                            std::memcpy(window.record(connection).configImage, window.buf99->writeImage,
                                        kImageSize);
                          },
                          .pageSet = set});
  window.familyPages.add(Communicators::kZelko,
                         {.build = [&window] { window.zelko_page(); },
                          .decode = [&window](int32_t layout) { window.zelko_VarOut(layout); },
                          .encode = [&window](int32_t layout, int connection) {
                            // The connection is passed down here, so unlike the Wendo entry this
                            // one makes no copy into the connection's record itself.
                            window.ConfigToDataBufZelko(layout, connection);
                          },
                          .pageSet = set});
  // Decode ignores the layout index, and there is no encode entry: vesk_write_settings gathers the
  // page's values itself through vesk_RenewVariables.
  window.familyPages.add(VeskSerial::kVesk, {.build = [&window] { window.vesk_page(); },
                                             .decode = [&window](int32_t) { window.vesk_RefreshValues(); },
                                             .pageSet = set});
  // These two types get neither decode nor encode. Other code relies on that gap: a page without
  // decode is refused by loadConfigFile, and one with build but no decode is offered as soon as
  // the device is identified. The type is captured by value because the lambdas outlive the loop.
  for (const int type : {DeviceManagement::kPelko, DeviceManagement::kCaskor})
    window.familyPages.add(type, {.build = [&window, type] {
                                    if (type == DeviceManagement::kPelko) window.pelko_page();
                                    else window.caskor_page();
                                  },
                                  .hideView = [&window, type](int connection) {
                                    window.managedDevices->hidePages(connection, type);
                                  }});
}
}  // namespace

// One object answers for both host interfaces, so the communicators and the managed devices share
// the same log, texts and deferred steps. It keeps a plain reference to the window and must not
// outlive it.
class Form1::CommunicatorSide final : public CommunicatorHost, public ManagementHost {
 public:
  explicit CommunicatorSide(Form1& window) : window_(window) {}

  void showCommunicatorPage(int deviceType) override {
    // A type the window does not take a USB read for leaves the shown page untouched.
    if (!window_.takesUsbRead(deviceType)) return;
    // The layout comes from the USB record, not from the selected one, since this path serves a
    // USB read.
    const int32_t layout = window_.record(kUsbConnection).layoutIndex;
    // Any type other than the Wendo is decoded as a Zelko, so callers may pass just these two.
    if (deviceType == Communicators::kWendo) window_.wendo_VarOut(layout);
    else window_.zelko_VarOut(layout);
  }
  bool runDeferredAfterIdentification() override { return window_.runDeferredAfterIdentification(); }
  void ShowMsgInLogWindow(const QString& text) override { window_.ShowMsgInLogWindow(text); }
  QString text(const char* name, const char* english) const override {
    return window_.linkWindow.text(name, QString::fromUtf8(english));
  }

 private:
  Form1& window_;
};

// The events log tab's box and check box as the event monitor uses them.
class Form1::EventMonitorView final : public EventMonitorBox {
 public:
  EventMonitorView(QTextEdit& box, QCheckBox& saveAutomatically) : box_(box), saveAutomatically_(saveAutomatically) {}

  // Text is inserted at the cursor, which the user may have moved or used to select text. Going to
  // the end first keeps a new entry from landing inside, or replacing, older ones; the second move
  // and the scroll keep the newest line in view.
  void appendPlain(const QString& text) override {
    box_.moveCursor(QTextCursor::End);
    box_.insertPlainText(text);
    box_.moveCursor(QTextCursor::End);
    box_.ensureCursorVisible();
  }
  // The lines of the text: a line end that closes the text opens no line of its own.
  int lineCount() const override {
    const QTextDocument& document = *box_.document();
    // An empty last block is not counted. "a\nb\n" has three blocks and gives 2, "a\nb" has two
    // and also gives 2, and an empty box has one empty block and gives 0.
    return document.blockCount() - (document.lastBlock().text().isEmpty() ? 1 : 0);
  }
  void clear() override { box_.clear(); }
  bool saveAutomatically() const override { return saveAutomatically_.isChecked(); }

 private:
  QTextEdit& box_;
  QCheckBox& saveAutomatically_;
};

void Form1::ShowMsgInLogWindow(const QString& msg) {
  // Messages that arrive before the page set and its monitor exist are dropped.
  if (eventMonitor) eventMonitor->ShowMsgInLogWindow(msg);
}

void Form1::prepareCommunicators() {
  // prepareFamilies may run more than once; this return keeps the engine from being replaced under
  // the references and registrations that already point to it.
  if (communicators) return;
  communicatorSide = std::make_shared<CommunicatorSide>(*this);
  // FlAdditionalMod is handed over together with the timer, and the follow-up condition below
  // reads the same flag.
  communicators = std::make_unique<Communicators>(
      *familyEngine, CommunicatorTimers{AutoRequestTimer, FlAdditionalMod}, *communicatorSide,
      *ConfigWendo, *ConfigZelko);
  vesk = std::make_unique<VeskSerial>(*buf99, serialLink, *ContactIDObject);
  // A non-owning pointer, valid as long as ContactIDObject keeps its object.
  cidobject_ptr = ContactIDObject.get();
  familyRegistry->add(Communicators::kWendo, communicators->wendoTable());
  familyRegistry->add(Communicators::kZelko, communicators->zelkoTable());
  // Both step slots run the same followUpStep; the third callable reports whether the shared flag
  // stands at kLanStep.
  for (const int type : {Communicators::kWendo, Communicators::kZelko})
    followUps->add(type, {[this] { communicators->followUpStep(); }, [this] { communicators->followUpStep(); },
                          [this] { return FlAdditionalMod == Communicators::kLanStep; }});
  TransferFamily veskFamily;
  // Validation always passes for the Vesk, and its writer is the serial one below.
  veskFamily.validate = [] { return true; };
  veskFamily.ownWriter = [this] { vesk_write_settings(); };
  transferFamilies.add(VeskSerial::kVesk, veskFamily);
  // Makes the page set before the table entries are added, because their build and decode lambdas
  // dereference it unchecked when called.
  wendo_pradiniai_nustatymai();
  addCommunicatorPages(*this);
}

// The communicator page set, built once.
void Form1::wendo_pradiniai_nustatymai() {
  if (communicatorPages) return;
  communicatorPages = new CommunicatorPageSet;
  placePageSet(communicatorPages);
  // The view holds references to two widgets of the page set, so it can be made only after the set
  // and must not be used once the set is gone.
  eventMonitorView = std::make_unique<EventMonitorView>(communicatorPages->eventMonitor(),
                                                        communicatorPages->saveAutomaticallyBox());
  // The monitor works on the view made just above. Page type and model names are fetched through
  // lambdas at call time, so a later selection or a changed name is picked up.
  eventMonitor = std::make_unique<EventMonitor>(
      *eventMonitorView,
      EventMonitor::Host{[this] { return selectedRecord().pageType; },
                         [this] { return movra.ModelStr[settings::Wendo]; },
                         [this] { return movra.ModelStr[settings::Zelko]; }});
  connect(communicatorPages, &CommunicatorPageSet::setComRequested, this, [this] {
    // A new dialog is made per request and shown without blocking. It deletes itself on close, or
    // goes with the window, its parent.
    auto* dialog = new Form2(systemSerialPortChoices(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
  });
}

void Form1::HidDataParserWendo(const char* text) { communicators->HidDataParserWendo(text); }
bool Form1::VersionParserWendo(const char* reply, int connection) {
  return communicators->VersionParserWendo(reply, connection);
}
bool Form1::VersionParserZelko(const char* reply, int connection) {
  return communicators->VersionParserZelko(reply, connection);
}
int32_t Form1::wendo_VarIn(int32_t layoutIndex) { return communicators->wendo_VarIn(layoutIndex); }
int32_t Form1::ConfigToDataBufZelko(int32_t layoutIndex, int connection) {
  return communicators->ConfigToDataBufZelko(layoutIndex, connection);
}
bool Form1::WendoConfigValidation() { return communicators->WendoConfigValidation(); }
bool Form1::requestCommunicatorEventLog() { return communicators->requestEventLog(); }
void Form1::button243_Click() { communicatorPages->button243_Click(); }
void Form1::button244_Click() { communicatorPages->button244_Click(); }

// ---- the pages

namespace {
// Sets the shared page set to the model first and then brings the page up, so the previous model's
// layout is not what appears.
void showCommunicatorPages(Form1& window, CommunicatorPageSet::Model model, int pageType, bool eventsLog) {
  window.communicatorPages->showModel(model, eventsLog);
  window.ShowModelPage(pageType);
}
}  // namespace

void Form1::wendo_page() {
  showCommunicatorPages(*this, CommunicatorPageSet::Model::Wendo, Communicators::kWendo, true);
}
void Form1::zelko_page() {
  // With the threshold at 4, a selected record of layout 3 hides the events log and layout 4 shows
  // it.
  showCommunicatorPages(*this, CommunicatorPageSet::Model::Zelko, Communicators::kZelko,
                        selectedRecord().layoutIndex >= kFirstEventsLogLayout);
}
void Form1::vesk_page() {
  showCommunicatorPages(*this, CommunicatorPageSet::Model::Vesk, VeskSerial::kVesk, false);
}

void Form1::wendo_VarOut(int32_t layoutIndex) {
  // Decoding comes first because the summary below is drawn from the engine's image, which would
  // otherwise still be the earlier one.
  communicators->wendo_VarOut(layoutIndex, SelectedDevicePage);
  communicatorPages->summary(CommunicatorPageSet::Model::Wendo)
      .showImage(QStringLiteral("Wendo"), selectedRecord(), communicators->image(Communicators::kWendo));
}

void Form1::zelko_VarOut(int32_t layoutIndex) {
  communicators->zelko_VarOut(layoutIndex, SelectedDevicePage);
  communicatorPages->summary(CommunicatorPageSet::Model::Zelko)
      .showImage(QStringLiteral("Zelko"), selectedRecord(), communicators->image(Communicators::kZelko));
}

// ---- the Vesk over the serial port

void Form1::vesk_RefreshValues() {
  // Same order as the other decodes, but the image comes from the serial reader.
  vesk->vesk_RefreshValues();
  communicatorPages->summary(CommunicatorPageSet::Model::Vesk)
      .showImage(QStringLiteral("Vesk"), selectedRecord(), vesk->image());
}

void Form1::vesk_RenewVariables() { vesk->vesk_RenewVariables(SelectedDevicePage); }

void Form1::vesk_read_settings() {
  // The outcome is shown on the USB connection's record although the data travels over the serial
  // port.
  ConnectionRecord& usb = record(kUsbConnection);
  const VeskSerial::Result result = vesk->read();
  if (result != VeskSerial::Result::Done) {
    usb.setStatus(StatusCode::ReadFailed);
    // An unset port and a missing answer are both reported as a connection problem; any other
    // failure is reported as a corrupted structure.
    const bool portProblem = result == VeskSerial::Result::PortNotSet || result == VeskSerial::Result::NoAnswer;
    prompts().showMessage(portProblem ? linkWindow.text("CoNotSetMsg_str", QStringLiteral(
                                                            "Comunication with Board Not Set! Check connection."))
                                      : linkWindow.text("corruptedStructure_str",
                                                        QStringLiteral("Config structure is corrupted")),
                          linkWindow.text("error_str", QStringLiteral("Error")), Prompts::Icon::Error);
    // A failed read leaves the selection and the shown page as they were.
    return;
  }
  // The selection has to change before the next two calls, since the refresh draws its summary
  // from selectedRecord().
  SelectedDevicePage = kUsbConnection;
  vesk_page();
  vesk_RefreshValues();
  usb.setStatus(StatusCode::ReadFinished);
}

void Form1::vesk_write_settings() {
  // Takes the page's values over first, so that the write sends what the user sees and not what
  // was last read.
  vesk_RenewVariables();
  const bool written = vesk->vesk_write_settings();
  record(kUsbConnection).setStatus(written ? StatusCode::WriteFinished : StatusCode::WriteFailed);
}

// ---- the window lists

void Form1::ClearSecurityPanelComponents() { disposeWindows(SecurityPanelSettings, "ClearSecurityPanelComponents"); }
void Form1::ClearOutControlsComponents() { disposeWindows(OutputControls, "ClearOutControlsComponents"); }

// ---- Pelko and Caskor

void Form1::prepareManagedDevices() {
  // Guards against repeated prepareFamilies calls, as in prepareCommunicators.
  if (managedDevices) return;
  // Views are placed through the callback when the managed devices ask for it, and the selection
  // is read at call time, so neither is fixed here.
  managedDevices = std::make_unique<ManagedDevices>(
      *familyEngine, *buf99, *communicatorSide, [this](QWidget* view) { placePageSet(view); },
      [this] { return SelectedDevicePage; });
  familyRegistry->add(DeviceManagement::kPelko, managedDevices->pelkoTable());
  familyRegistry->add(DeviceManagement::kCaskor, managedDevices->caskorTable());
}

void Form1::HidDataParserPelko(const char* text) { managedDevices->HidDataParserPelko(text); }
void Form1::HidDataParserCaskor(const char* text) { managedDevices->HidDataParserCaskor(text); }
void Form1::pelko_page() {
  ShowModelPage(DeviceManagement::kPelko);
  managedDevices->showPage(SelectedDevicePage, DeviceManagement::kPelko);
}
void Form1::caskor_page() {
  ShowModelPage(DeviceManagement::kCaskor);
  managedDevices->showPage(SelectedDevicePage, DeviceManagement::kCaskor);
}
// Addresses the Pelko management of the selected connection whatever page type its record holds;
// the Caskor counterpart does likewise.
void Form1::pelko_write_settings() {
  managedDevices->management(SelectedDevicePage, DeviceManagement::kPelko).writeSettings();
}
void Form1::caskor_write_settings() {
  managedDevices->management(SelectedDevicePage, DeviceManagement::kCaskor).writeSettings();
}
void Form1::managed_read_settings() {
  // Here the record's page type picks the management, so a managed device's page must be the
  // selected one.
  managedDevices->management(SelectedDevicePage, selectedRecord().pageType).readSettings();
}
void Form1::SetClockCaskor(int year, int month, int day, int hour, int minute) {
  // Anything but a Pelko page is treated as a Caskor, so this needs no exact page type to choose a
  // target.
  managedDevices->management(SelectedDevicePage, selectedRecord().pageType == DeviceManagement::kPelko
                                                     ? DeviceManagement::kPelko
                                                     : DeviceManagement::kCaskor)
      .setClock(year, month, day, hour, minute);
}

/*
 * Draws the voice slots as rows of icons and keeps them in step with the slots' state. Each
 * AudioSlotRow passes clicks on to its slot or the slot's recorder, and their change signals bring
 * control back to render(), which rebuilds the row from the current state. AudioWindow creates the
 * rows in the center's slot order, spreads them over one or two scrolling pages and moves those
 * pages in and out of the host tab control. The rows and the window keep references to the center
 * and its slots, which must outlive them.
 */
#include "audio_ui/audio_window.h"

#include <QEvent>
#include <QFileDialog>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTabWidget>

#include "audio/voice_transfer.h"
#include "core/error_log.h"
#include "texts/texts.h"
#include "ui_audio_slot_row.h"

namespace {

constexpr int kIconSize = 20;
const QString kWavFilter = QStringLiteral("Wav Files (*.wav)");

// The order is shared: PicturesListForAudio() makes the images in it, and the row's constructor
// hands them out by position. A new picture must go into the same place in the icons table there.
enum Picture { Warning, Listen, Delete, Save, Download, NoRecord, OpenRecorder, Start, Stop, Play, SaveAs };

// Our own small drawings, one a picture.
QPixmap drawPicture(Picture picture) {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1.5));
  // The square shared by the cross, the two disks and the no-record circle, inside the 20-pixel
  // image.
  const QRectF box(3, 3, 14, 14);
  switch (picture) {
    case Warning: {
      painter.setBrush(QColor(250, 200, 0));
      painter.drawPolygon(QPolygonF({QPointF(10, 2), QPointF(18, 17), QPointF(2, 17)}));
      painter.drawLine(QPointF(10, 7), QPointF(10, 12));
      painter.drawPoint(QPointF(10, 15));
      break;
    }
    case Listen:
      painter.setBrush(QColor(60, 120, 220));
      painter.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(7, 7), QPointF(12, 3), QPointF(12, 17), QPointF(7, 13),
                                     QPointF(3, 13)}));
      // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. This arc
      // runs from -60 to +60 degrees and so bulges to the right, away from the loudspeaker.
      painter.drawArc(QRectF(10, 5, 8, 10), -60 * 16, 120 * 16);
      break;
    case Delete:
      painter.setPen(QPen(QColor(200, 30, 30), 3));
      painter.drawLine(box.topLeft(), box.bottomRight());
      painter.drawLine(box.topRight(), box.bottomLeft());
      break;
    case Save:
    case SaveAs:
      painter.setBrush(picture == Save ? QColor(40, 160, 60) : QColor(120, 120, 200));
      painter.drawRect(box);
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(6, 3, 8, 5));
      break;
    case Download:
      painter.setPen(QPen(QColor(40, 100, 200), 2.5));
      painter.drawLine(QPointF(10, 3), QPointF(10, 15));
      painter.drawLine(QPointF(5, 10), QPointF(10, 15));
      painter.drawLine(QPointF(15, 10), QPointF(10, 15));
      painter.drawLine(QPointF(3, 18), QPointF(17, 18));
      break;
    case NoRecord:
      painter.setPen(QPen(Qt::gray, 2));
      painter.drawEllipse(box);
      painter.drawLine(box.topRight(), box.bottomLeft());
      break;
    case OpenRecorder: {
      painter.setBrush(Qt::darkGray);
      painter.drawRoundedRect(QRectF(7, 2, 6, 10), 3, 3);
      painter.setBrush(Qt::NoBrush);
      // Starts at nine o'clock and sweeps 180 degrees counterclockwise, which gives the lower half
      // of the ellipse: the holder under the microphone.
      painter.drawArc(QRectF(4, 5, 12, 10), 180 * 16, 180 * 16);
      painter.drawLine(QPointF(10, 15), QPointF(10, 18));
      break;
    }
    case Start:
      painter.setBrush(QColor(220, 20, 20));
      painter.drawEllipse(QRectF(4, 4, 12, 12));
      break;
    case Stop:
      painter.setBrush(Qt::black);
      painter.drawRect(QRectF(5, 5, 10, 10));
      break;
    case Play:
      painter.setBrush(QColor(30, 150, 30));
      painter.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(17, 10), QPointF(5, 17)}));
      break;
  }
  return pixmap;
}

}  // namespace

// Builds pixmaps, so the GUI application object must exist before the call. One list can serve all
// rows, since each row just reads it.
QList<QPixmap> PicturesListForAudio() {
  QList<QPixmap> pictures;
  for (int picture = Warning; picture <= SaveAs; ++picture) pictures << drawPicture(Picture(picture));
  return pictures;
}

// ==== a slot's row

AudioSlotRow::AudioSlotRow(AudioFileControl& slot, const QList<QPixmap>& pictures, QWidget* parent)
    : QWidget(parent), slot_(slot), ui_(std::make_unique<Ui::AudioSlotRow>()) {
  ui_->setupUi(this);
  ui_->captionLabel->setText(slot.AudioName);
  QFont status(QStringLiteral("Arial"));
  status.setPixelSize(10);
  status.setItalic(true);
  ui_->statusLabel->setFont(status);
  ui_->recorderBox->setTitle(Texts::audio(12));
  // Listed in the order of the Picture enum, with the voice text number of each tooltip. Number 12
  // is missing because it is the recorder box's title.
  const std::pair<QToolButton*, int> icons[] = {
      {ui_->warningPic, 5},   {ui_->listenPic, 6}, {ui_->deletePic, 7},      {ui_->savePic, 8},
      {ui_->uploadAudioPic, 9}, {ui_->noRecordPic, 10}, {ui_->openRecorderPic, 11}, {ui_->startPic, 13},
      {ui_->stopPic, 14},     {ui_->playPic, 15},  {ui_->saveAsPic, 16}};
  int picture = 0;
  for (const auto& [icon, tip] : icons) {
    // value() yields an empty pixmap when the list is shorter than the table, where an index would
    // run past its end.
    icon->setIcon(pictures.value(picture++));
    icon->setToolTip(Texts::audio(tip));
    // These two pictures only inform and have no click handler in wire(), so they keep the
    // ordinary cursor.
    if (icon != ui_->warningPic && icon != ui_->noRecordPic) icon->setCursor(Qt::PointingHandCursor);
  }
  setFocusPolicy(Qt::ClickFocus);
  wire();
  connect(&slot_, &AudioFileControl::viewChanged, this, &AudioSlotRow::render);
  connect(&slot_.recorder, &SlotRecorder::changed, this, &AudioSlotRow::render);
  // This signal comes from the center and not from the slot: a transfer in one slot has to disable
  // the transfer icons in the other rows too.
  connect(&slot_.center(), &AudioCenter::transferStateChanged, this, &AudioSlotRow::render);
  // Shows the state the slot already has, as no signal may follow for a while.
  render();
}

// Defined here because the header only declares Ui::AudioSlotRow, and unique_ptr needs the
// complete type to delete it.
AudioSlotRow::~AudioSlotRow() = default;

void AudioSlotRow::wire() {
  SlotRecorder& recorder = slot_.recorder;
  connect(ui_->browseButton, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, {}, {}, kWavFilter);
    // A cancelled dialog returns an empty path, and the slot keeps its message.
    if (!path.isEmpty()) slot_.UploadAudioToMemory(path);
  });
  connect(ui_->listenPic, &QToolButton::clicked, this, [this] { slot_.listenClicked(); });
  connect(ui_->deletePic, &QToolButton::clicked, this, [this] { slot_.deleteClicked(); });
  connect(ui_->savePic, &QToolButton::clicked, this, [this] {
    // Asks again at the moment of the click, so a save does not start beside a transfer of any
    // slot in this window, whatever the icon showed.
    if (!slot_.center().transferRunning()) slot_.WriteAudioToDevice();
  });
  connect(ui_->uploadAudioPic, &QToolButton::clicked, this, [this] { slot_.DownloadFromDevice(); });
  connect(ui_->openRecorderPic, &QToolButton::clicked, &recorder, &SlotRecorder::openRecorder);
  connect(ui_->startPic, &QToolButton::clicked, &recorder, &SlotRecorder::startClicked);
  connect(ui_->stopPic, &QToolButton::clicked, &recorder, &SlotRecorder::stopClicked);
  connect(ui_->playPic, &QToolButton::clicked, &recorder, &SlotRecorder::playClicked);
  connect(ui_->saveAsPic, &QToolButton::clicked, this, [this] {
    // The path is passed on unchecked, so saveAsClicked receives an empty string when the dialog
    // is cancelled.
    slot_.recorder.saveAsClicked(QFileDialog::getSaveFileName(this, {}, {}, kWavFilter));
  });
}

// Lays the given icons out from left to right in list order and hides the others, then puts the
// status text behind the last one. Two icons stand at 295 and 322 and the text at 349; with none,
// the text starts at 295. Heights stay as the .ui sets them. The recorder box's own icons are not
// touched here.
void AudioSlotRow::place(const std::vector<QToolButton*>& icons) {
  for (QToolButton* icon : {ui_->warningPic, ui_->listenPic, ui_->deletePic, ui_->savePic, ui_->uploadAudioPic,
                            ui_->noRecordPic, ui_->openRecorderPic})
    icon->hide();
  int x = kIconsLeft;
  for (QToolButton* icon : icons) {
    icon->move(x, icon->y());
    icon->show();
    x += kIconStep;
  }
  ui_->statusLabel->move(x, ui_->statusLabel->y());
}

// Works from the current state alone, so it can be called at any time and repeated without harm.
// It runs as a slot of three signals, and Qt does not support exceptions leaving a slot, hence the
// catch around the whole body.
void AudioSlotRow::render() {
  try {
    const bool busy = slot_.center().transferRunning();
    // The three transfer icons depend on the whole window being idle, while browsing and saving a
    // recording depend on this slot alone. Listening is not disabled here.
    for (QToolButton* transfer : {ui_->deletePic, ui_->savePic, ui_->uploadAudioPic}) transfer->setEnabled(!busy);
    ui_->browseButton->setEnabled(slot_.takesNewMessage());
    ui_->saveAsPic->setEnabled(slot_.takesNewMessage());
    ui_->fileBox->setText(slot_.fileBox());
    // Stays empty in the views that set no text, which clears what an earlier view left on the
    // label.
    QString status;
    switch (slot_.view()) {
      case SlotView::ObtainingInfo:
        status = Texts::audio(22);
        place({});
        break;
      case SlotView::Error:
        // The warning icon serves two views with different tooltips, so each of them sets its own
        // whenever it is shown.
        ui_->warningPic->setToolTip(slot_.errorText());
        status = slot_.errorText();
        place({ui_->openRecorderPic, ui_->warningPic});
        break;
      case SlotView::Empty: place({ui_->noRecordPic, ui_->openRecorderPic}); break;
      case SlotView::Stored: place({ui_->deletePic, ui_->uploadAudioPic, ui_->openRecorderPic}); break;
      case SlotView::Listen: place({ui_->listenPic, ui_->deletePic, ui_->openRecorderPic}); break;
      case SlotView::LoadedFromPc:
        // The download icon is offered beside the PC message only when the device holds one of its
        // own to read.
        if (slot_.AudioExistsInDevice == 1) place({ui_->listenPic, ui_->savePic, ui_->uploadAudioPic, ui_->openRecorderPic});
        else place({ui_->listenPic, ui_->savePic, ui_->openRecorderPic});
        break;
      case SlotView::WrongFile:
        ui_->warningPic->setToolTip(Texts::audio(5));
        place({ui_->warningPic, ui_->openRecorderPic});
        break;
    }
    ui_->statusLabel->setText(status);
    // The label is placed by hand and not by a layout, so it has to be fitted to the new text.
    ui_->statusLabel->adjustSize();
    const SlotRecorder& recorder = slot_.recorder;
    ui_->recorderBox->setVisible(recorder.panelVisible);
    ui_->recorderStatus->setText(recorder.statusText);
    ui_->playPic->setVisible(recorder.playAndSaveShown);
    ui_->saveAsPic->setVisible(recorder.playAndSaveShown);
  } catch (const std::exception& error) {
    ErrorToFile(error, "AudioSlotRow");
  }
}

void AudioSlotRow::enterEvent(QEnterEvent* event) {
  setFocus(Qt::MouseFocusReason);
  QWidget::enterEvent(event);
}

// Tests isHidden() and not isVisible(): an icon of a row whose page is not on the screen still
// counts as shown.
QStringList AudioSlotRow::shownIcons() const {
  std::vector<QToolButton*> shown;
  for (QToolButton* icon : {ui_->warningPic, ui_->listenPic, ui_->deletePic, ui_->savePic, ui_->uploadAudioPic,
                            ui_->noRecordPic, ui_->openRecorderPic})
    if (!icon->isHidden()) shown.push_back(icon);
  // The loop above collects icons in a fixed order, not the one on screen. The error view, for
  // one, puts the recorder icon before the warning icon, and sorting by x restores that.
  std::sort(shown.begin(), shown.end(), [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
  QStringList names;
  for (QToolButton* icon : shown) names << icon->objectName();
  return names;
}

QString AudioSlotRow::statusText() const { return ui_->statusLabel->text(); }
QString AudioSlotRow::fileBoxText() const { return ui_->fileBox->text(); }
bool AudioSlotRow::recorderBoxVisible() const { return !ui_->recorderBox->isHidden(); }

// ==== the window's pages

AudioWindow::AudioWindow(AudioCenter& center, QTabWidget* host, const QList<QPixmap>& pictures)
    : center_(center), host_(host) {
  // Device types other than kVoiceNorvel share their slots between two pages. The captions hold
  // one text number a page, and their count decides how many pages are made.
  const bool twoPages = center.get_DeviceTipas() != kVoiceNorvel;
  captions_ = twoPages ? std::vector<int>{1, 2} : std::vector<int>{0};
  std::vector<QWidget*> contents;
  for (std::size_t made = 0; made < captions_.size(); ++made) {
    auto page = std::make_unique<QScrollArea>();
    auto* content = new QWidget;
    // Room for sixteen slots and the intro row: 30 + 40 * 17 = 710 pixels. A page shown smaller
    // than this scrolls.
    content->setMinimumSize(730, AudioWindow::kFirstRowY + AudioSlotRow::kRowHeight * (AudioCenter::kNorvelSlots + 1));
    page->setWidget(content);
    contents.push_back(content);
    pages_.push_back(std::move(page));
  }
  for (const auto& file : center.AudioFiles()) {
    // With two pages, odd slots go to the second page and even ones to the first: slots 0 and 1
    // face each other. The intro row is kept on the first page whatever its index.
    QWidget* content = contents[std::size_t(twoPages && !file->isIntroAudio && file->AudioIndex % 2 == 1)];
    // Owned by the page's content widget; rows_ only points to the row.
    rows_.push_back(new AudioSlotRow(*file, pictures, content));
  }
  for (const auto& page : pages_) page->installEventFilter(this);
  connect(&center, &AudioCenter::introVisibilityChanged, this, &AudioWindow::layoutRows);
  UpdateText();
  layoutRows();
}

void AudioWindow::UpdateText() {
  for (std::size_t at = 0; at < pages_.size(); ++at) {
    const QString caption = Texts::audio(captions_[at]);
    // The window title also stores the caption while a page is out of the tab control: set_Visible
    // reads it when it adds the tab.
    pages_[at]->setWindowTitle(caption);
    // The host pointer becomes null when the tab control is destroyed, and indexOf gives -1 for a
    // page not in it; both leave no tab to rename.
    if (const int tab = host_ ? host_->indexOf(pages_[at].get()) : -1; tab >= 0) host_->setTabText(tab, caption);
  }
}

// Returns false on all paths, so the page still gets its event. Rows are searched in slot order,
// so the intro row takes the focus on the first page when shown, and otherwise the first regular
// row does.
bool AudioWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Enter) return false;
  for (AudioSlotRow* row : rows_) {
    if (row->isHidden() || pages_.at(std::size_t(pageOfRow(*row))).get() != watched) continue;
    row->setFocus(Qt::MouseFocusReason);
    break;
  }
  return false;
}

AudioWindow::~AudioWindow() = default;

// Compares the row's parent with the first page's content widget. The cast holds because the
// constructor makes each page a QScrollArea.
int AudioWindow::pageOfRow(const AudioSlotRow& row) const {
  return row.parentWidget() == static_cast<QScrollArea*>(pages_.front().get())->widget() ? 0 : 1;
}

// Gives -1 for a slot that has no row in this window.
int AudioWindow::pageOf(const AudioFileControl& slot) const {
  for (const AudioSlotRow* row : rows_)
    if (&row->slot() == &slot) return pageOfRow(*row);
  return -1;
}

// The intro row first, when shown; then the regular rows one under the other, a pair of a
// two-page window sharing its row.
void AudioWindow::layoutRows() {
  int y = kFirstRowY;
  const bool twoPages = pages_.size() == 2;
  for (AudioSlotRow* row : rows_) {
    const AudioFileControl& file = row->slot();
    if (file.isIntroAudio) {
      row->move(0, y);
      row->setVisible(center_.get_IntroAudioVisible());
      // A hidden intro row takes no space, so the regular rows move up into its place.
      if (center_.get_IntroAudioVisible()) y += row->height();
      continue;
    }
    row->move(0, y);
    // One y serves both pages, and with two of them it advances after the odd slot of a pair. This
    // needs the even slot to come first. With rows 40 high and the intro shown at 30, slots 0 and
    // 1 both stand at 70 and slots 2 and 3 at 110.
    if (!twoPages || file.AudioIndex % 2 == 1) y += row->height();
  }
}

// Can be repeated with the same value: a page is added only when missing and removed only when
// present. Does nothing once the host is gone.
void AudioWindow::set_Visible(bool visible) {
  if (!host_) return;
  for (const auto& page : pages_) {
    const int at = host_->indexOf(page.get());
    if (visible && at < 0) host_->addTab(page.get(), page->windowTitle());
    if (!visible && at >= 0) {
      host_->removeTab(at);
      // removeTab() does not delete the page but leaves it a child inside the tab control. Cutting
      // that tie keeps pages_ the sole owner, so the host's end does not delete a page taken out.
      page->setParent(nullptr);
    }
  }
}

// The first page answers for both, since set_Visible adds and removes them together.
bool AudioWindow::visible() const { return host_ && host_->indexOf(pages_.front().get()) >= 0; }

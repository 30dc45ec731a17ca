#pragma once

// The voice window on the screen: a thin layer over AudioCenter and its slots. One row a slot,
// laid out from a .ui, shows the slot's view as icons; the rows sit on the window's pages, which
// go into the host tab control of the model's "Audio Files" page while the window is shown.

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class AudioCenter;
class AudioFileControl;
class QTabWidget;
class QToolButton;

namespace Ui {
class AudioSlotRow;
}

// The eleven icon images, in the order of the slot icons: warning, listen, delete, save,
// download, no record, open recorder, start, stop, play, save as.
QList<QPixmap> PicturesListForAudio();

class AudioSlotRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 40;
  static constexpr int kIconsLeft = 295;
  static constexpr int kIconStep = 27;  // 22 wide, 5 apart

  AudioSlotRow(AudioFileControl& slot, const QList<QPixmap>& pictures, QWidget* parent);
  ~AudioSlotRow() override;

  // The icons shown now, left to right, by their object names.
  QStringList shownIcons() const;
  QString statusText() const;
  QString fileBoxText() const;
  bool recorderBoxVisible() const;
  AudioFileControl& slot() const { return slot_; }
  void render();

 protected:
  // The mouse over a row gives it the keyboard focus, so that the wheel scrolls its page.
  void enterEvent(QEnterEvent* event) override;

 private:
  void wire();
  void place(const std::vector<QToolButton*>& icons);

  AudioFileControl& slot_;
  std::unique_ptr<Ui::AudioSlotRow> ui_;
};

class AudioWindow : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFirstRowY = 30;

  AudioWindow(AudioCenter& center, QTabWidget* host, const QList<QPixmap>& pictures);
  ~AudioWindow() override;

  // true adds the pages to the host tab control when missing, false takes them away.
  void set_Visible(bool visible);
  bool visible() const;
  // Puts the active language's captions on the pages, shown or not.
  void UpdateText();
  AudioCenter& center() const { return center_; }
  AudioSlotRow& row(int position) const { return *rows_.at(std::size_t(position)); }
  // The page (0 or 1) a slot's row sits on.
  int pageOf(const AudioFileControl& slot) const;
  QWidget& page(int index) const { return *pages_.at(std::size_t(index)); }

 protected:
  // The mouse over a page focuses its first row shown.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutRows();
  int pageOfRow(const AudioSlotRow& row) const;

  AudioCenter& center_;
  QPointer<QTabWidget> host_;
  std::vector<std::unique_ptr<QWidget>> pages_;
  std::vector<int> captions_;        // the voice texts' entry of each page's caption
  std::vector<AudioSlotRow*> rows_;  // children of the pages, in the center's slot order
};

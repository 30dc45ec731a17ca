#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "core/raw_image_record.h"
#include "core/state_block.h"

class QLabel;
class QPlainTextEdit;

// The read-only page a family shows while the layout of its image is not known: the model, the
// firmware text, the layout index, the size and the image bytes in hex. Nothing on it can be
// edited, so what is written back is what was read.
//
// The page's widgets take what it shows on the next turn of the event loop, or sooner when it is
// asked what it shows: an image is shown from the reply that ends a read, and building a large
// image's text view takes milliseconds that the device's next command must not wait for.
class SummaryPage : public QWidget {
  Q_OBJECT

 public:
  explicit SummaryPage(const QString& objectName, QWidget* parent = nullptr);

  // Shows an image as the connected device's own; a mark set before is taken off.
  void showImage(const QString& model, const ConnectionRecord& record, const RawImageRecord& image);
  void clear();
  // Says, above the image, that it came from a device that is no longer the connected one. A
  // page that shows no image is never marked.
  void markFromPreviousDevice(bool marked);
  bool markedFromPreviousDevice() const;

  QString modelText() const;
  QString firmwareText() const;
  QString layoutText() const;
  QString sizeText() const;
  QString hexText() const;

 private:
  struct Content {
    QString model;
    QString firmware;
    QString layout;
    QString size;
    QByteArray bytes;
  };

  void setContent(Content content);
  // Brings the widgets to the content; an unchanged image keeps its text view as it is.
  void updateWidgets() const;
  QString labelText(const QLabel* label) const;

  QLabel* origin_;
  QLabel* model_;
  QLabel* firmware_;
  QLabel* layout_;
  QLabel* size_;
  QPlainTextEdit* hex_;
  Content content_;
  mutable QByteArray hexShown_;  // the bytes the text view holds
  bool updatePosted_ = false;
  mutable bool widgetsBehind_ = false;
};

// A label of that name whose text the installer can select and copy.
QLabel* namedLabel(const char* name, QWidget* parent);

// Sixteen bytes a line: the offset in hex, then the bytes in upper-case hex pairs.
QString hexView(const uint8_t* bytes, int32_t size);

#include "families/kit/summary_page.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "texts/texts.h"

namespace {
constexpr int kBytesPerLine = 16;

}  // namespace

QLabel* namedLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QString hexView(const uint8_t* bytes, int32_t size) {
  if (!bytes || size <= 0) return QString();
  // Written digit by digit: the view of a whole image is built on every read, so it must cost
  // no more than a plain loop over the bytes.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  QByteArray text;
  text.reserve(size * 3 + (size / kBytesPerLine + 1) * 7);
  for (int32_t start = 0; start < size; start += kBytesPerLine) {
    if (start > 0) text += '\n';
    for (int shift = 16; shift >= 0; shift -= 4) text += kDigits[(start >> shift) & 0xF];
    text += ':';
    for (int32_t at = start; at < size && at < start + kBytesPerLine; ++at) {
      text += ' ';
      text += kDigits[bytes[at] >> 4];
      text += kDigits[bytes[at] & 0xF];
    }
  }
  return QString::fromLatin1(text);
}

SummaryPage::SummaryPage(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  origin_ = namedLabel("summaryOrigin", this);
  origin_->setWordWrap(true);
  origin_->hide();
  auto* form = new QFormLayout;
  model_ = namedLabel("summaryModel", this);
  firmware_ = namedLabel("summaryFirmware", this);
  layout_ = namedLabel("summaryLayout", this);
  size_ = namedLabel("summarySize", this);
  form->addRow(tr("Model:"), model_);
  form->addRow(tr("Firmware:"), firmware_);
  form->addRow(tr("Layout:"), layout_);
  form->addRow(tr("Size:"), size_);
  hex_ = new QPlainTextEdit(this);
  hex_->setObjectName(QStringLiteral("summaryHex"));
  hex_->setReadOnly(true);
  hex_->setLineWrapMode(QPlainTextEdit::NoWrap);
  hex_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  hex_->setPlaceholderText(Texts::configurationWaiting_str());
  auto* column = new QVBoxLayout(this);
  column->addWidget(origin_);
  column->addLayout(form);
  column->addWidget(hex_, 1);
}

void SummaryPage::showImage(const QString& model, const ConnectionRecord& record,
                            const RawImageRecord& image) {
  const int32_t size = image.size > 0 && image.size <= int32_t(kImageSize) ? image.size : 0;
  model_->setText(model);
  firmware_->setText(QString::fromLatin1(record.firmwareText));
  layout_->setText(QString::number(image.layoutIndex));
  size_->setText(tr("%1 bytes").arg(size));
  hex_->setPlainText(hexView(image.image, size));
  markFromPreviousDevice(false);
}

void SummaryPage::markFromPreviousDevice(bool marked) {
  const bool shown = marked && !model_->text().isEmpty();
  if (shown) origin_->setText(Texts::imageOfPreviousDevice_str());
  origin_->setVisible(shown);
}

bool SummaryPage::markedFromPreviousDevice() const { return !origin_->isHidden(); }

void SummaryPage::clear() {
  for (QLabel* label : {model_, firmware_, layout_, size_}) label->clear();
  hex_->clear();
  origin_->hide();
}

QString SummaryPage::modelText() const { return model_->text(); }
QString SummaryPage::firmwareText() const { return firmware_->text(); }
QString SummaryPage::layoutText() const { return layout_->text(); }
QString SummaryPage::sizeText() const { return size_->text(); }
QString SummaryPage::hexText() const { return hex_->toPlainText(); }

#include "families/kit/summary_page.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <utility>

#include "texts/texts.h"
#include "ui/shell/widget_texts.h"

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
  // Written in place: the view of a whole image is built on every read, so it must cost no more
  // than a plain loop over the bytes.
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  constexpr int kOffsetDigits = 5;
  const int32_t lines = (size + kBytesPerLine - 1) / kBytesPerLine;
  // Each line: its offset, ':' and " XY" a byte; a line end between lines.
  QString text(lines * (kOffsetDigits + 1) + size * 3 + (lines - 1), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  for (int32_t start = 0; start < size; start += kBytesPerLine) {
    if (start > 0) *out++ = u'\n';
    for (int shift = 4 * (kOffsetDigits - 1); shift >= 0; shift -= 4) *out++ = kDigits[(start >> shift) & 0xF];
    *out++ = u':';
    for (int32_t at = start; at < size && at < start + kBytesPerLine; ++at) {
      *out++ = u' ';
      *out++ = kDigits[bytes[at] >> 4];
      *out++ = kDigits[bytes[at] & 0xF];
    }
  }
  return text;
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
  form->addRow(namedCaption("summaryModel_str", this), model_);
  form->addRow(namedCaption("summaryFirmware_str", this), firmware_);
  form->addRow(namedCaption("summaryLayout_str", this), layout_);
  form->addRow(namedCaption("summarySize_str", this), size_);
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
  setContent({model, QString::fromLatin1(record.firmwareText), QString::number(image.layoutIndex),
              Texts::summaryBytes_str().arg(size), QByteArray(reinterpret_cast<const char*>(image.image), size)});
  markFromPreviousDevice(false);
}

void SummaryPage::setContent(Content content) {
  content_ = std::move(content);
  widgetsBehind_ = true;
  if (updatePosted_) return;
  updatePosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        updatePosted_ = false;
        updateWidgets();
      },
      Qt::QueuedConnection);
}

void SummaryPage::updateWidgets() const {
  if (!widgetsBehind_) return;
  widgetsBehind_ = false;
  model_->setText(content_.model);
  firmware_->setText(content_.firmware);
  layout_->setText(content_.layout);
  size_->setText(content_.size);
  if (content_.bytes == hexShown_) return;
  hexShown_ = content_.bytes;
  hex_->setPlainText(hexView(reinterpret_cast<const uint8_t*>(hexShown_.constData()), int32_t(hexShown_.size())));
}

void SummaryPage::markFromPreviousDevice(bool marked) {
  const bool shown = marked && !content_.model.isEmpty();
  if (shown) origin_->setText(Texts::imageOfPreviousDevice_str());
  origin_->setVisible(shown);
}

bool SummaryPage::markedFromPreviousDevice() const { return !origin_->isHidden(); }

void SummaryPage::clear() {
  setContent({});
  origin_->hide();
}

QString SummaryPage::labelText(const QLabel* label) const {
  updateWidgets();
  return label->text();
}

QString SummaryPage::modelText() const { return labelText(model_); }
QString SummaryPage::firmwareText() const { return labelText(firmware_); }
QString SummaryPage::layoutText() const { return labelText(layout_); }
QString SummaryPage::sizeText() const { return labelText(size_); }

QString SummaryPage::hexText() const {
  updateWidgets();
  return hex_->toPlainText();
}

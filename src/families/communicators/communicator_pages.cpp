/*
 * Builds all communicator pages once in the constructor and then shows a chosen few of them by
 * refilling the tab widget. showModel empties the tab bar, asks pageOf for the model's summary
 * page and adds the extra tabs, so the widgets keep their contents while they are off the bar. The
 * event monitor's text is saved by way of askSavePath, plainTextAsRtf and writeWholeFile in that
 * order, and saving leaves the box as it was.
 */
#include "families/communicators/communicator_pages.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/whole_file.h"
#include "texts/texts.h"

CommunicatorPageSet::CommunicatorPageSet(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("communicatorPages"));
  vesk_ = new SummaryPage(QStringLiteral("veskSummary"));
  wendo_ = new SummaryPage(QStringLiteral("wendoSummary"));
  zelko_ = new SummaryPage(QStringLiteral("zelkoSummary"));
  setCom_ = new QPushButton(tr("Set COM"), vesk_);
  setCom_->setObjectName(QStringLiteral("veskSetCom"));
  vesk_->layout()->addWidget(setCom_);
  connect(setCom_, &QPushButton::clicked, this, &CommunicatorPageSet::setComRequested);

  eventsLog_ = new QWidget;
  eventsLog_->setObjectName(QStringLiteral("eventsLog"));
  auto* layout = new QVBoxLayout(eventsLog_);
  eventMonitor_ = new QTextEdit;
  eventMonitor_->setObjectName(QStringLiteral("eventMonitor"));
  eventMonitor_->setReadOnly(true);
  auto* saveAs = new QPushButton(tr("Save As..."));
  saveAs->setObjectName(QStringLiteral("button243"));
  auto* clear = new QPushButton(tr("Clear Log"));
  clear->setObjectName(QStringLiteral("button244"));
  saveAutomatically_ = new QCheckBox(tr("Save New Records to File automatically"));
  saveAutomatically_->setObjectName(QStringLiteral("saveNewRecordsAutomatically"));
  layout->addWidget(eventMonitor_);
  layout->addWidget(saveAutomatically_);
  layout->addWidget(saveAs);
  layout->addWidget(clear);
  connect(saveAs, &QPushButton::clicked, this, &CommunicatorPageSet::button243_Click);
  connect(clear, &QPushButton::clicked, this, &CommunicatorPageSet::button244_Click);

  addZelkoLivePages();
  askSavePath = [this] {
    return QFileDialog::getSaveFileName(this, QString(), QString(), tr("RTF Files(*.rtf)"));
  };
}

// A page becomes a child of the tab widget when it is first shown; the ones never shown are
// still this set's to delete.
CommunicatorPageSet::~CommunicatorPageSet() {
  // QTabWidget::clear() takes a page off the bar without deleting or unparenting it. A page shown
  // once is therefore deleted by Qt even if another model is on display now, and deleting it here
  // too would free it twice.
  for (QWidget* page : std::initializer_list<QWidget*>{vesk_, wendo_, zelko_, eventsLog_, zelkoSystem_})
    if (!page->parent()) delete page;
}

// Zelko leaves the switch for the last return, so every path returns a page.
QWidget* CommunicatorPageSet::pageOf(Model model) const {
  switch (model) {
    case Model::Vesk: return vesk_;
    case Model::Wendo: return wendo_;
    case Model::Zelko: break;
  }
  return zelko_;
}

// The cast holds because pageOf returns one of the three pages the constructor creates as
// SummaryPage; a page of another type must not be added there.
SummaryPage& CommunicatorPageSet::summary(Model model) { return *static_cast<SummaryPage*>(pageOf(model)); }

void CommunicatorPageSet::showModel(Model model, bool eventsLogShown) {
  // Without this, each change of model would add its tabs behind those of the model before.
  clear();
  addTab(pageOf(model), model == Model::Vesk ? tr("Vesk") : model == Model::Wendo ? tr("Wendo") : tr("Zelko"));
  if (model == Model::Zelko) addLiveTab(this, zelkoSystem_, "System");
  if (eventsLogShown) addTab(eventsLog_, tr("Events Log"));
  setCurrentIndex(0);
}

void CommunicatorPageSet::button243_Click() {
  if (eventMonitor_->toPlainText().isEmpty()) {
    prompts().showMessage(Texts::logIsEmpty_str(), Texts::information_str(), Prompts::Icon::Information);
    return;
  }
  // An unset askSavePath counts as a cancelled choice, and neither case shows a message.
  const QString path = askSavePath ? askSavePath() : QString();
  if (path.isEmpty()) return;
  const QString failure = writeWholeFile(path, plainTextAsRtf(eventMonitor_->toPlainText()));
  if (failure.isEmpty()) return;
  ErrorToFile(QStringLiteral("Event monitor not saved to %1: %2").arg(path, failure));
  prompts().showMessage(failure, tr("Error"), Prompts::Icon::Error);
}

void CommunicatorPageSet::button244_Click() { eventMonitor_->clear(); }

QByteArray plainTextAsRtf(const QString& text) {
  QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}\\f0\\fs18 ";
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (code == '\n') rtf += "\\par\n";
    else if (code == '\\' || code == '{' || code == '}') rtf += '\\' + QByteArray(1, char(code));
    else if (code >= 0x20 && code < 0x80) rtf += char(code);
    else if (code >= 0x80) rtf += "\\u" + QByteArray::number(int16_t(code)) + '?';
  }
  return rtf + "}";
}

#pragma once

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <functional>

class QDate;
class QTextEdit;
class QToolButton;

// The USB connection log window, "USB Connection Management": the status texts of the USB link
// (simple entries) and, in the advanced view, every message the device sent (advanced entries).
// Entries are queued from any thread and shown by the window's 100 ms timer; past 2,000 lines
// the view goes to the day's USB log file and starts again.
class HidManagerWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxLines = 2000;

  explicit HidManagerWindow(QWidget* owner = nullptr);

  // "hh:mm:ss text", or "[A] >> hh:mm:ss text" for an advanced entry.
  static QString entryFor(const QString& text, bool advanced, const QTime& at = QTime::currentTime());
  // The day's USB log file: "Log Files/Log/USB_Log_<year>.<MM>.<dd>.txt" in the program folder.
  static QString logFileFor(const QDate& day);

  void ShowMessage(const QString& text);  // queues an entry; any thread
  void ShowManagerWindow();               // back from the minimised state
  // "clear" empties the view and says so; any other text is queued as a simple entry.
  void LogEntrie(const QString& text);
  // English text -> translation, for the title, the header, the tooltips and the window's words.
  void RenewWindowText(const QHash<QString, QString>& words);
  // The English texts RenewWindowText looks up.
  static QStringList translatedWords();

  // The buttons: the two toggles and the two commands.
  void button4_Click();   // simplified -> advanced view
  void button10_Click();  // advanced -> simplified view
  void button9_Click();   // logging off
  void button2_Click();   // logging on
  void button5_Click();   // save the log
  void button6_Click();   // clear the log
  void timer1_Tick();     // shows the queued entries

  bool AdvancedLogEnabled = false;
  bool AddLogEnabled = true;
  QTextEdit* log() const { return richTextBox1_; }
  QToolButton* button(const char* name) const;
  // The file the save command writes to; tests set it, else a file dialog asks.
  std::function<QString()> chooseSaveFile;

 private:
  void Print(const QString& entry);
  void appendLine(const QString& text);
  void setTexts();
  QString word(const char* english) const;  // its translation, or the English text

  QMutex mutex_;
  QStringList messages_;
  QTextEdit* richTextBox1_;
  QToolButton *button4_, *button10_, *button9_, *button2_, *button5_, *button6_;
  QTimer timer1_;
  QHash<QString, QString> words_;
};

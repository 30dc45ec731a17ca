#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

#include "core/state_block.h"

// The quick start guide of the PIR units, kept under key 3 of the window's long-lived objects.
// Its steps are not part of this tool yet: the guide never starts, it stays hidden, and every
// hook the rest of the tool calls answers as a guide that is not running.
class QuickStartGuide : public QWidget {
  Q_OBJECT

 public:
  // usbRecord: the connection record whose configuration the guide would fill.
  explicit QuickStartGuide(QWidget* mainWindow, ConnectionRecord* usbRecord = nullptr);

  bool Visible() const { return isVisible(); }
  // Asking to show the guide tells the user it is not available; hiding always works.
  void set_Visible(bool visible);

  // Results of the steps the guide would be waiting for; with no step running they change
  // nothing.
  void WritingSettingsFinished(bool state);
  void ClockSetFinished(bool state);
  void ConnectionLostEvent();

  // Fills the guide from the loaded configuration; the record knows the guide holds it.
  void LoadParamsToWizard();
  void ClosingWizard();

  void setPCTimeZoneCheckOn(bool on) { pcTimeZoneCheck_ = on; }
  bool PCTimeZoneCheckOn() const { return pcTimeZoneCheck_; }
  // The cloud step's values: keys "Apn", "UserName", "Password" and "TimeZone".
  void UpdateTessel(bool enabled, const QMap<QString, QString>& values);
  void TesselImei(const QString& text) { tesselImei_ = text; }
  bool tesselEnabled() const { return tesselEnabled_; }
  const QMap<QString, QString>& tesselValues() const { return tesselValues_; }
  const QString& tesselImei() const { return tesselImei_; }

  // Whether the step shown needs wireless or extension-module information: never, as no step is.
  bool IsRFInfoRequired() const { return false; }
  bool IsExtInfoRequired() const { return false; }

  // After a PIR page is loaded: the guide would start itself when its conditions hold. It has
  // no steps, so it never does; false.
  bool WizardNeed() { return false; }

  static QString notAvailableText();

 private:
  ConnectionRecord* usbRecord_;
  bool pcTimeZoneCheck_ = false;
  bool tesselEnabled_ = false;
  QMap<QString, QString> tesselValues_;
  QString tesselImei_;
};

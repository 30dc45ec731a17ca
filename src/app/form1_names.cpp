/*
 * Ties the shared field, name and phone number helpers to the window's own state. Fields are read
 * from one device image in buf99 and written to the other, and a field that falls outside is
 * logged and reported as false. Names are converted with the text window base of the connection on
 * screen, so changing the shown connection changes the next conversion.
 */
#include "app/form1.h"

#include <QCheckBox>

#include "core/error_log.h"
#include "core/image_fields.h"
#include "core/names.h"
#include "ui/shell/main_window_shell.h"

namespace {
// Hands the result back unchanged, so the log entry does not replace the caller's own check.
bool loggedUnlessInside(bool inside, const char* operation, int index) {
  if (!inside) ErrorToFile(fieldOutsideImageMessage(operation, index, static_cast<int>(kImageSize)));
  return inside;
}
}  // namespace

bool Form1::GetFromBuffer(int& index, uint32_t& res) {
  return loggedUnlessInside(::GetFromBuffer(buf99->readImage, index, res), "GetFromBuffer", index);
}

bool Form1::GetFromBufferChar(int& index, std::span<uint8_t> res, uint8_t len) {
  return loggedUnlessInside(::GetFromBufferChar(buf99->readImage, index, res, len),
                            "GetFromBufferChar", index);
}

bool Form1::AddToBuffer(int& index, uint32_t val) {
  return loggedUnlessInside(::AddToBuffer(buf99->writeImage, index, val), "AddToBuffer", index);
}

bool Form1::AddToBufferChar(int& index, std::span<const uint8_t> val, uint8_t len) {
  return loggedUnlessInside(::AddToBufferChar(buf99->writeImage, index, val, len),
                            "AddToBufferChar", index);
}

QString Form1::ParseTelNumber(bool dualFormatEnabled, const QString& TelNumber) const {
  return ::ParseTelNumber(dualFormatEnabled, TelNumber);
}

int Form1::CheckNameRestriction(const QString& value) const {
  return ::CheckNameRestriction(value, KeyWord);
}

QString Form1::ZoneNameUnicode(QByteArrayView Name) {
  return ::ZoneNameUnicode(Name, selectedRecord().textWindowBase);
}

// Uses the same base as ZoneNameUnicode; with different bases a saved name would not read back the
// same.
QByteArray Form1::SaveZoneNameUnicode(QStringView Name) {
  return ::SaveZoneNameUnicode(Name, selectedRecord().textWindowBase);
}

void Form1::ManageTelFormatForDevice() {
  // Goes by the page shown, not the device type.
  const ConnectionRecord& shown = selectedRecord();
  telFormatPages.apply(shown.pageType, shown.layoutIndex, phoneFormatOptionChecked(),
                       telFormatTexts);
}

// The Setup page's "Enable National/International Telephone Number Selection" box.
bool Form1::phoneFormatOptionChecked() const { return shell->phoneFormatCheckBox()->isChecked(); }

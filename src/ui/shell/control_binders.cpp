/*
 * Moves values between record bytes and Qt controls: the Set and show functions write a control
 * from a value, the Get functions and outputSectionByte() read a control back.
 */
#include "ui/shell/control_binders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

void SetBitFromCheckBox_cid(QCheckBox& CkBox, uint32_t Value, int Bit) {
  CkBox.setChecked(bitIsSet(Value, Bit));
}

void GetBitFromCheckBox_cid(const QCheckBox& CkBox, uint32_t& Value, int Bit) {
  Value = withBit(Value, Bit, CkBox.isChecked());
}

void GetBitFromCheckBox(const QCheckBox& CkBox, uint8_t& Value, int Bit) {
  Value = GetBits(Value, CkBox.isChecked(), Bit);
}

void SetIntFromEdit(QLineEdit& EBox, uint8_t Value) { EBox.setText(QString::number(Value)); }

void GetIntFromEdit(const QLineEdit& EBox, uint8_t& Value) {
  Value = byteFromDecimalText(EBox.text());
}

void SetOutputOption(QComboBox& comBox, uint8_t Value, const OutputModeTexts& texts) {
  if (const auto mode = outputModeOf(Value)) comBox.setCurrentText(outputModeText(*mode, texts));
}

// For the value 5, binary 101, bit 0 checks the box and bits 1-2 select mode 2.
void showOutputSection(QComboBox& mode, QCheckBox& enabled, uint8_t value,
                       const OutputModeTexts& texts) {
  SetOutputOption(mode, value, texts);
  SetBytes(enabled, value);
}

// Only the two controls feed the result, so no bits of an earlier option byte are carried over.
uint8_t outputSectionByte(const QComboBox& mode, const QCheckBox& enabled,
                          const OutputModeTexts& texts) {
  return outputOptionByte(mode.currentText(), enabled.isChecked(), texts);
}

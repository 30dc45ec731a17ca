#pragma once

#include <cstdint>

#include "core/control_values.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The model pages' binders between image record values and their controls. The values
// themselves are worked out in core/control_values.h; these only read and set the widgets.

// Bit Bit of a 32-bit value (the Contact ID settings) to and from a check box.
void SetBitFromCheckBox_cid(QCheckBox& CkBox, uint32_t Value, int Bit);
void GetBitFromCheckBox_cid(const QCheckBox& CkBox, uint32_t& Value, int Bit);

// Bit Bit of a byte to and from a check box.
inline void SetBitFromCheckBox(QCheckBox& CkBox, uint8_t Value, int Bit) {
  SetBitFromCheckBox_cid(CkBox, Value, Bit);
}
void GetBitFromCheckBox(const QCheckBox& CkBox, uint8_t& Value, int Bit);
inline void SetBits(QCheckBox& chbox, uint8_t input, int offset) {
  SetBitFromCheckBox(chbox, input, offset);
}
inline void SetBytes(QCheckBox& chbox, uint8_t Type) { SetBitFromCheckBox(chbox, Type, 0); }

// A byte as decimal text, and back as atoi reads the text, cut to 8 bits ("300" gives 44).
void SetIntFromEdit(QLineEdit& EBox, uint8_t Value);
void GetIntFromEdit(const QLineEdit& EBox, uint8_t& Value);

// The output mode of bits 1-2 as the combo box's text; the unused mode 3 leaves it unchanged.
void SetOutputOption(QComboBox& comBox, uint8_t Value, const OutputModeTexts& texts = {});

// An output section: its mode combo box and its enabled check box, to and from the option byte.
void showOutputSection(QComboBox& mode, QCheckBox& enabled, uint8_t value,
                       const OutputModeTexts& texts = {});
uint8_t outputSectionByte(const QComboBox& mode, const QCheckBox& enabled,
                          const OutputModeTexts& texts = {});

#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

namespace sim {

// How the simulated device's diagnostic service behaves.
struct DiagnosticOptions {
  QString adminCode = QStringLiteral("1234");  // the code its requests are keyed with
  QString answerAdminCode;  // the code its answers are keyed with; empty: adminCode (another
                            // one is a device whose key the tool does not have)
  QString resDat;           // a res.dat whose key table the device shares; empty: the default
  QList<uint32_t> objects;  // the object list, in the device's order
  QList<uint32_t> silentObjects;      // read requests of these get no answer
  QMap<uint32_t, uint32_t> errorAnswers;  // object -> answer type (4 or 5) its reads get
  int outputs = 4;  // elements of the output lists (0x0401, 0x0402)
};

}  // namespace sim

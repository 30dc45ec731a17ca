/*
 * Two builders describe one and the same user, once as the texts of a page row and once as the
 * typed fields of the simulated device, so a value changed in one must be changed in the other. A
 * small helper copies the simulator's bytes into Qt's type.
 */
#pragma once

// A user of the older extended list, as the page's row holds it and as the device keeps it.
#include <QByteArray>
#include <QString>

#include <string>

#include "records/older_user_list.h"
#include "sim/sim_formats_records.h"

inline constexpr int32_t kSampleValidUntil = 1773585000;  // 2026-03-15 14:30 UTC

inline UserListRow sampleListRow(const QString& number = QStringLiteral("37060012345")) {
  UserListRow row;
  row.number = number;
  row.userName = QStringLiteral("Ona");
  row.relay = QStringLiteral("2");
  row.schedulers[0] = row.schedulers[2] = true;
  row.validUntil = {"2026", "03", "15", "14", "30"};
  row.ringCounter = QStringLiteral("5");
  row.ringCounterStatus = QStringLiteral("2");
  return row;
}

inline sim::records::UserFields sampleListFields(const std::string& number = "37060012345") {
  sim::records::UserFields fields;
  fields.number = number;
  fields.name = "Ona";
  fields.relay = 2;
  // Bits 0 and 2, the two entries sampleListRow sets in its schedulers array.
  fields.schedulers = 0b101;
  fields.validUntil = kSampleValidUntil;
  fields.ringCounter = 5;
  fields.ringCounterStatus = 2;
  return fields;
}

inline QByteArray asByteArray(const sim::records::Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

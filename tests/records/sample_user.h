#pragma once

#include <string>

#include "sim/sim_formats_records.h"

// A user with every field set, as the simulated device builds it.
inline sim::records::UserFields sampleUserFields(const std::string& number = "+37060012345") {
  sim::records::UserFields fields;
  fields.number = number;
  fields.name = "Jonas";
  fields.relay = 3;
  fields.schedulers = 0b101;
  fields.validUntil = 1700000000;
  fields.ringCounter = 25;
  fields.ringCounterStatus = 7;
  fields.validFrom = 1690000000;
  return fields;
}

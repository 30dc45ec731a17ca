#pragma once

#include <QString>

#include <functional>

#include "core/state_block.h"

// What a family's version lookup differs in: its table and the variant flags it reads from the
// reply.
struct VersionRules {
  enum class Text { AfterSpaceV, AfterFirstV };  // the older families read after the first "V"
  QString table;  // a table of the shipped version tables, e.g. "Vertions_Norvel"
  std::function<void(ConnectionRecord& record, const char* reply)> variants;
  Text text = Text::AfterSpaceV;
};

// The version lookup every family parser shares. For the USB connection `beginLookup` runs first,
// whether a row matches or not. The firmware text after " V" is stored (cut to 19 characters)
// in every case; the first row whose major matches and whose minor range holds the version
// (bounds included) becomes the layout, the version is known, the feature level is 0 and the
// family's variant flags are set. True when a row matched; an exception is logged and gives false.
bool lookUpFamilyVersion(const VersionRules& rules, const char* reply, int connection,
                         ConnectionRecord& record, const std::function<void(int)>& beginLookup);

/*
 * Finds the row of a version table that a device's version text belongs to. The family functions
 * differ only in the table they name and share one path through checkInTable to
 * checkVertionInternal.
 */
#include "families/kit/older_version_check.h"

namespace {
int checkInTable(const char* table, const char* text, ConnectionRecord& usb) {
  // Adding 1 turns "no match" (-1) into 0 and row 0 into 1, so the result also works as a yes or
  // no.
  return checkVertionInternal(text, VersionTables::rows(QString::fromLatin1(table)), usb) + 1;
}
}  // namespace

int checkVertionInternal(const char* text, const std::vector<Ver>& rows, ConnectionRecord& usb) {
  // Cleared before parsing, so a text without a readable version resets both too.
  usb.passwordRequired = 0;
  usb.pendingStartAction = 0;
  const std::optional<FirmwareVersion> version = parseFirmwareVersion(versionTextAfterFirstV(text));
  return version ? matchVersionRow(rows, *version) : -1;
}

int quist_checkVertionInternal(const char* text, ConnectionRecord& usb) {
  return checkInTable("Vertions", text, usb);
}
int lumsey_checkVertionInternal(const char* text, ConnectionRecord& usb) {
  return checkInTable("VertionsLumsey", text, usb);
}
int gaveth_checkVertionInternal(const char* text, ConnectionRecord& usb) {
  return checkInTable("Vertions_Gaveth", text, usb);
}
int brelt_checkVertionInternal(const char* text, ConnectionRecord& usb) {
  return checkInTable("Vertions_Brelt", text, usb);
}

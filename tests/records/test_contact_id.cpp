// The Contact ID grids' fill as a pure function of the log area and the device, and their CSV.
#include <gtest/gtest.h>

#include "records/contact_id.h"

namespace {

// One stored record of ten bytes: code, zone, qualifier, a zero byte, then the time. The year
// counts from 2000, so 26 shows as 2026.
QByteArray cidRecord(int code, int zone, int qualifier, int year, int month, int day, int hour, int minute, int second) {
  // The casts keep the low byte: 0x80 | 17 is stored as 0x91.
  const char bytes[] = {char(code), char(zone), char(qualifier), 0, char(year), char(month), char(day),
                        char(hour), char(minute), char(second)};
  // The length is given because byte 3 is zero: without it the array would end there and lose the
  // time.
  return QByteArray(bytes, 10);
}

// Lays records out from slot 0 and fills the rest with zeros, up to the 1000 bytes of 100 slots.
QByteArray area(const QList<QByteArray>& records) {
  QByteArray bytes;
  for (const QByteArray& record : records) bytes += record;
  return bytes.leftJustified(1000, '\0');
}

// Flattens a row in the order the expected lists use, so one comparison covers eight fields and a
// failure prints the whole row.
QStringList cells(const CidRow& row) {
  return {row.number, row.Status, row.Event, row.Type, row.CIDcode, row.ZoneNr, row.Date, row.CIDdescription};
}

TEST(ContactIdFill, AnEmptyLogIsAHundredNumberedRowsWithoutData) {
  // The braces hold the device type, its layout index and its table of CID codes, here empty.
  const auto rows = fillContactIdRows(QByteArray(1000, '\0'), {6, 0, {}});
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 100u);
  EXPECT_EQ(cells(rows->front()), (QStringList{"1", "No data / Corrupted", " -- ", " -- ", " -- ", " -- ", " -- ", " -- "}));
  EXPECT_EQ(rows->back().number, "100");
  EXPECT_FALSE(fillContactIdRows(QByteArray(1000, '\0'), {8, 0, {}}));  // a type without a rule
}

TEST(ContactIdFill, RowsFollowTheModelsRules) {
  struct Case {
    const char* name;
    CidDevice device;
    QByteArray record;
    QStringList row;  // number, status, event, type, CID code, zone, date, description
  };
  // Each entry names its own position, so an expected "C16" tells that entry 16 was looked up.
  const QStringList codes{"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10", "C11", "C12",
                          "C13", "C14", "C15", "C16", "C17", "C18", "C19", "C20"};
  // On types 16 and 19 the high bit of the code gives the delivery state: 0x80 | 17 is SENT, a
  // plain 18 is NOT SENT; types 6 and 14 leave the status empty. The qualifier's letter depends on
  // the event: 1 and 3 show as A and R for an alarm, but as C and O for an open/close.
  const Case cases[] = {
      {"a Tavel alarm", {6, 0, {}}, cidRecord(1, 7, 1, 26, 1, 2, 3, 4, 5),
       {"1", "", "Alarm/Restore", "A", "130", "007", "2026.01.02 03:04:05", "Burglary Alarm/Restore"}},
      {"a Tavel open/close", {6, 0, {}}, cidRecord(3, 2, 3, 26, 1, 2, 3, 4, 5),
       {"1", "", "Open/Close", "O", "401", "002", "2026.01.02 03:04:05", "OPEN/CLOSE by user"}},
      {"a Tavel ping", {6, 0, {}}, cidRecord(10, 2, 3, 26, 1, 2, 3, 4, 5),
       {"1", "", "KAVRO PING", " -- ", " -- ", " -- ", "2026.01.02 03:04:05", " -- "}},
      {"an older Ulmar's shift", {16, 1, codes}, cidRecord(0x80 | 17, 4, 1, 26, 1, 2, 3, 4, 5),
       {"1", "SENT", "Open/Close", "C", "C16", "004", "2026.01.02 03:04:05", "OPEN/CLOSE Automatically"}},
      {"an Ulmar from index 2: 19 is event 19", {16, 2, codes}, cidRecord(19, 4, 1, 26, 1, 2, 3, 4, 5),
       {"1", "NOT SENT", "--", " -- ", " -- ", " -- ", "2026.01.02 03:04:05", " -- "}},
      {"an Ulmar from index 2: 18 is event 17", {16, 2, codes}, cidRecord(18, 4, 1, 26, 1, 2, 3, 4, 5),
       {"1", "NOT SENT", "Open/Close", "C", "C17", "004", "2026.01.02 03:04:05", "OPEN/CLOSE in STAY mode"}},
      {"an older Sorvi's shift", {19, 6, codes}, cidRecord(0x80 | 20, 4, 1, 26, 1, 2, 3, 4, 5),
       {"1", "SENT", "KAVRO PING", " -- ", " -- ", " -- ", "2026.01.02 03:04:05", " -- "}},
      {"a newer Sorvi without a shift", {19, 7, codes}, cidRecord(0x80 | 1, 4, 3, 26, 1, 2, 3, 4, 5),
       {"1", "SENT", "Alarm/Restore", "R", "C0", "004", "2026.01.02 03:04:05", "Burglary Alarm/Restore"}},
      {"a Sorvi without its code table", {19, 7, {}}, cidRecord(0x80 | 19, 4, 1, 26, 1, 2, 3, 4, 5),
       {"1", "SENT", "Zone Bypassed/Activated", "A", "--", "004", "2026.01.02 03:04:05", "Zone Bypassed/Activated"}},
      {"a Sorvi's delivered empty record", {19, 7, {}}, cidRecord(0x80, 0, 0, 0, 0, 0, 0, 0, 0),
       {"1", "No data / Corrupted", " -- ", " -- ", " -- ", " -- ", " -- ", " -- "}},
      {"a panel's record", {14, 11, {}}, cidRecord(44, 12, 3, 26, 1, 2, 3, 4, 5),
       {"1", "", "44", "R", " -- ", "012", "2026.01.02 03:04:05", " -- "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record sits last in storage: the oldest-first sort brings it to the top.
    QByteArray bytes(1000, '\0');
    // Offset 990 is slot 99, the last one. Rows get their numbers after the sort, which is why the
    // expected rows start with "1" and not "100".
    bytes.replace(990, 10, c.record);
    const auto rows = fillContactIdRows(bytes, c.device);
    ASSERT_TRUE(rows);
    EXPECT_EQ(cells(rows->front()), c.row);
  }
}

TEST(ContactIdFill, DatesSortOldestFirstAndEqualDatesKeepStorageOrder) {
  // Slot 1 holds the one record of 2025 and must come first. Codes 2, 4 and 5 share a date and
  // must stay in the order of slots 0, 2 and 3; a sort that isn't stable could swap them.
  const QByteArray bytes = area({cidRecord(2, 1, 1, 26, 5, 1, 0, 0, 0), cidRecord(1, 1, 1, 25, 1, 1, 0, 0, 0),
                                 cidRecord(4, 2, 1, 26, 5, 1, 0, 0, 0), cidRecord(5, 3, 1, 26, 5, 1, 0, 0, 0)});
  const auto rows = fillContactIdRows(bytes, {6, 0, {}});
  ASSERT_TRUE(rows);
  QStringList events;
  for (int i = 0; i < 4; ++i) events << (*rows)[i].Event;
  EXPECT_EQ(events, (QStringList{"Alarm/Restore", "AC Loss/Restore", "TEST", "Battery Failed"}));
  // A refill of the same area gives the same rows.
  const auto again = fillContactIdRows(bytes, {6, 0, {}});
  for (int i = 0; i < 100; ++i) EXPECT_EQ(cells((*again)[i]), cells((*rows)[i]));
}

// The flag decides on the CID code column, which has to appear in or vanish from the header and
// the rows together, or the columns would shift against their titles.
TEST(ContactIdCsv, EightFieldsOnThePanelsSevenOnTheControllersEachEndedBySemicolon) {
  CidRow row;
  row.number = "1";
  row.Status = "SENT";
  row.Event = "Tamper";
  row.Type = "A";
  row.CIDcode = "144";
  row.ZoneNr = "003";
  row.Date = "2026.01.02 03:04:05";
  row.CIDdescription = "Tamper Alarm/Restore";
  EXPECT_EQ(contactIdCsv({row}, true),
            "No.;Status;Event;Event Type;CID code;Zone;Date;Description;\r\n"
            "1;SENT;Tamper;A;144;003;2026.01.02 03:04:05;Tamper Alarm/Restore;\r\n");
  EXPECT_EQ(contactIdCsv({row}, false),
            "No.;Status;Event;Event Type;Zone;Date;Description;\r\n"
            "1;SENT;Tamper;A;003;2026.01.02 03:04:05;Tamper Alarm/Restore;\r\n");
}

}  // namespace

/*
 * Turns an area of 100 ten-byte event records into display rows, oldest first, and such rows into
 * CSV text. fillContactIdRows() makes a date text for each record, sorts the record indexes by it
 * and lets Filler decode the records in one of two forms, chosen by the device type. Event names
 * and descriptions pass through the caller's translation function if it is set. contactIdHeaders()
 * and contactIdCells() have to keep the same column order, as contactIdCsv() writes one above the
 * other.
 */
#include "records/contact_id.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// In a record, byte 0 holds the event, byte 1 the zone, byte 2 the type and bytes 4 to 9 date and
// time. Byte 3 matters only when a record is tested for being empty.
constexpr int kRecords = 100, kRecordSize = 10;
constexpr int kTavel = 6, kUlmar = 16, kSorvi = 19, kMavrel = 7, kNorvel = 14, kJeltra = 9, kKembro = 12;
const QString kNone = QStringLiteral(" -- ");
const QString kDashes = QStringLiteral("--");

struct TavelEvent {
  int code;
  const char* name;
  const char* cid;
  const char* description;
};
// Searched by code and not indexed, since the codes have a gap between 18 and 22.
constexpr TavelEvent kTavelEvents[] = {
    {1, "Alarm/Restore", "130", "Burglary Alarm/Restore"},
    {2, "AC Loss/Restore", "301", "AC Loss/Restore"},
    {3, "Open/Close", "401", "OPEN/CLOSE by user"},
    {4, "TEST", "602", "Periodical test"},
    {5, "Battery Failed", "311", "Main Power Fail"},
    {6, "Tamper", "144", "Tamper Alarm/Restore"},
    {7, "Silent Zone", "146", "Silent Zone Alarm/Restore"},
    {8, "PEMTOR PING", "", ""},
    {9, "System Start", "900", "Device Started"},
    {10, "KAVRO PING", "", ""},
    {11, "KAVRO INFO", "", ""},
    {12, "24H Zone", "133", "24H Zone Alarm/Restore"},
    {13, "Fire Zone", "110", "Fire Zone Alarm/Restore"},
    {14, "Low Battery", "302", "RF Sensor Low Battery"},
    {15, "High Temperature", "158", "Temperature Exceeded event"},
    {16, "Low Temperature", "159", "Temperature Fall event"},
    {17, "RF Node Gone/Restore", "381", "RF Node Gone/Restore"},
    {18, "Open/Close", "121", "OPEN/CLOSE Partial"},
    {22, "Shutdown", "308", "SYSTEM SHUTDOWN"},
};

// The other PIR units' events 0 to 25: name and description.
constexpr std::array<std::pair<const char*, const char*>, 26> kPirEvents{{
    {"Alarm/Restore", "Burglary Alarm/Restore"},
    {"AC Loss/Restore", "AC Loss/Restore"},
    {"Open/Close", "OPEN/CLOSE by user"},
    {"TEST", "Periodical test"},
    {"Battery Failed", "Main Power Fail"},
    {"Tamper", "Tamper Alarm/Restore"},
    {"Silent Zone", "Silent Zone Alarm/Restore"},
    {"System Start", "Device Started"},
    {"24H Zone", "24H Zone Alarm/Restore"},
    {"Fire Zone", "Fire Zone Alarm/Restore"},
    {"Low Battery", "RF Sensor Low Battery"},
    {"High Temperature", "Temperature Exceeded event"},
    {"Low Temperature", "Temperature Fall event"},
    {"RF Node Gone/Restore", "RF Node Gone/Restore"},
    {"Open/Close", "OPEN/CLOSE Partial"},
    {"Shutdown", "SYSTEM SHUTDOWN"},
    {"Open/Close", "OPEN/CLOSE Automatically"},
    {"Open/Close", "OPEN/CLOSE in STAY mode"},
    {"Zone Bypassed/Activated", "Zone Bypassed/Activated"},
    {"--", "--"},
    {"KAVRO PING", ""},
    {"KAVRO INFO", ""},
    {"GSM Level Info", "GSM Level Info"},
    {"--", "--"},
    {"GSM Jammer Detected", "GSM Jammer Detected"},
    {"Critical CO Level", "Critical CO Level"},
}};

// Decodes single records. It keeps references only, so the device and the texts must outlive it.
struct Filler {
  const CidDevice& device;
  const CidTexts& texts;

  QString tr(const char* english) const {
    const QString text = QString::fromUtf8(english);
    return texts ? texts(text) : text;
  }
  // Pads with zeros to three digits: 7 becomes "007".
  static QString threeDigits(int value) { return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0')); }
  // 1 and 3 become letters, C and O for open/close events, A and R for the others. Another value
  // is shown as its number, so 0 gives "000".
  static QString qualifier(int value, bool openClose) {
    if (value == 1) return openClose ? QStringLiteral("C") : QStringLiteral("A");
    if (value == 3) return openClose ? QStringLiteral("O") : QStringLiteral("R");
    return threeDigits(value);
  }
  // Also replaces the date, which fillContactIdRows() has set before the record is decoded.
  void noData(CidRow& row) const {
    row.Status = tr("No data / Corrupted");
    row.Event = row.ZoneNr = row.Type = row.Date = row.CIDcode = row.CIDdescription = kNone;
  }

  // The Tavel's events, and the panels' and controllers' records in the Tavel's form.
  void tavel(CidRow& row, const uint8_t* r) const {
    if (std::all_of(r, r + kRecordSize, [](uint8_t b) { return b == 0; })) return noData(row);
    const int code = r[0];
    // The other types of this form get the bare event number, and no Contact ID texts are looked
    // up for them.
    if (device.deviceType != kTavel) {
      row.Event = QString::number(code);
      row.ZoneNr = threeDigits(r[1]);
      row.Type = qualifier(r[2], false);
      row.CIDcode = row.CIDdescription = kNone;
      return;
    }
    const auto found = std::find_if(std::begin(kTavelEvents), std::end(kTavelEvents),
                                    [&](const TavelEvent& e) { return e.code == code; });
    row.Event = found == std::end(kTavelEvents) ? QString() : tr(found->name);
    // These three entries have no Contact ID code in the table, so the zone and type bytes are not
    // shown either.
    if (code == 8 || code == 10 || code == 11) {
      row.ZoneNr = row.Type = row.CIDcode = row.CIDdescription = kNone;
      return;
    }
    row.ZoneNr = threeDigits(r[1]);
    // Codes 3 and 18 are the table's two Open/Close events.
    row.Type = qualifier(r[2], code == 3 || code == 18);
    if (found != std::end(kTavelEvents)) {
      row.CIDcode = QString::fromLatin1(found->cid);
      row.CIDdescription = tr(found->description);
    }
  }

  // The row of CodeT40 an event's Contact ID code is configured in.
  int codeRow(int event) const {
    // Events 0 to 17 have a row of their own, and a negative event takes row 0. Event 18 has its
    // own row only on kSorvi from layout 7 on; elsewhere it shares row 17. Events 24 and 25 follow
    // at rows 19 and 20.
    if (event < 17) return std::max(event, 0);
    if (event == 17) return 17;
    if (event == 18) return device.deviceType == kSorvi && device.layoutIndex >= 7 ? 18 : 17;
    if (event == 24) return 19;
    if (event == 25) return 20;
    return 0;
  }
  void pirEvent(CidRow& row, int event, bool columns) const {
    // Guards the index into kPirEvents: the event comes from a seven-bit field and can be -1 or
    // beyond the last entry, 25. Such events show dashes.
    const bool known = event >= 0 && event < int(kPirEvents.size());
    const bool bypassHidden = event == 18 && device.deviceType == kUlmar && device.layoutIndex < 2;
    row.Event = !known || bypassHidden ? kDashes : tr(kPirEvents[event].first);
    // Without the columns only the event name is set, and the caller fills in the rest.
    if (!columns) return;
    row.CIDcode = device.codeT40.value(codeRow(event), kDashes);
    row.CIDdescription = !known || bypassHidden ? kDashes : tr(kPirEvents[event].second);
  }

  void pir(CidRow& row, const uint8_t* r) const {
    row.Status = r[0] & 0x80 ? tr("SENT") : tr("NOT SENT");
    // The top bit is masked out, so a record that has nothing but its sent mark still counts as
    // empty, and the status set above is replaced.
    if ((r[0] & 0x7F) == 0 && std::all_of(r + 1, r + kRecordSize, [](uint8_t b) { return b == 0; }))
      return noData(row);
    // The low seven bits hold the event number plus one. A first byte of 0x83 means sent, with
    // event 2, Open/Close.
    const int e = (r[0] & 0x7F) - 1;
    // How far this device's numbering lies behind kPirEvents in the range tested next. On kUlmar
    // with layout 0, a low part of 19 gives e = 18 and s = 2, so entry 20, KAVRO PING, shown
    // without zone, type or code.
    const int s = device.deviceType == kSorvi ? (device.layoutIndex < 7 ? 1 : 0) : (device.layoutIndex < 2 ? 2 : 1);
    if (e + s >= 19 && e + s <= 23) {
      pirEvent(row, e + s, false);
      row.ZoneNr = row.Type = row.CIDcode = row.CIDdescription = kNone;
      return;
    }
    pirEvent(row, e, true);
    row.ZoneNr = threeDigits(r[1]);
    // Entries 2, 14, 16 and 17 of kPirEvents are the Open/Close events.
    row.Type = qualifier(r[2], e == 2 || e == 14 || e == 16 || e == 17);
  }
};

// The text doubles as the sort key. Year first and zero-padded fields make text order follow time
// order: 24, 3, 7, 9, 5, 0 gives "2024.03.07 09:05:00". A record without a date gets "9", which
// sorts behind every year from 2000 to 2255.
QString dateText(const uint8_t* r) {
  if (std::all_of(r + 4, r + kRecordSize, [](uint8_t b) { return b == 0; })) return QStringLiteral("9");
  return QStringLiteral("%1.%2.%3 %4:%5:%6")
      .arg(2000 + r[4])
      .arg(r[5], 2, 10, QLatin1Char('0'))
      .arg(r[6], 2, 10, QLatin1Char('0'))
      .arg(r[7], 2, 10, QLatin1Char('0'))
      .arg(r[8], 2, 10, QLatin1Char('0'))
      .arg(r[9], 2, 10, QLatin1Char('0'));
}

}  // namespace

std::optional<std::vector<CidRow>> fillContactIdRows(QByteArrayView area, const CidDevice& device,
                                                     const CidTexts& texts) {
  const int type = device.deviceType;
  const bool tavelForm = type == kTavel || type == kMavrel || type == kNorvel || type == kJeltra || type == kKembro;
  // A type with neither form gives no result at all, unlike an empty area, which gives 100 rows
  // without data.
  if (!tavelForm && type != kUlmar && type != kSorvi) return std::nullopt;
  // A working copy: the area itself is never read past its 1,000 bytes.
  QByteArray copy = area.first(std::min<qsizetype>(area.size(), kRecords * kRecordSize)).toByteArray().leftJustified(kRecords * kRecordSize, '\0');
  // Records missing from a short area are zero bytes in the copy, so they come out as rows without
  // data. The pointer is valid only while the copy lives.
  const auto* bytes = reinterpret_cast<const uint8_t*>(copy.constData());
  std::array<QString, kRecords> dates;
  for (int i = 0; i < kRecords; ++i) dates[i] = dateText(bytes + i * kRecordSize);
  // The indexes are sorted and the records stay in place, so dates[] can still be looked up by
  // storage position.
  std::array<int, kRecords> order;
  std::iota(order.begin(), order.end(), 0);
  // Equal dates keep their storage order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return dates[a] < dates[b]; });
  const Filler filler{device, texts};
  std::vector<CidRow> rows(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    const uint8_t* record = bytes + order[i] * kRecordSize;
    CidRow& row = rows[i];
    // Counts the sorted rows; the record's place in the area is not shown.
    row.number = QString::number(i + 1);
    // Turns the sort key for undated records back into dashes.
    row.Date = dates[order[i]] == QLatin1String("9") ? kNone : dates[order[i]];
    if (tavelForm) filler.tavel(row, record);
    else filler.pir(row, record);
  }
  return rows;
}

QStringList contactIdHeaders(bool withCidCode) {
  QStringList headers{"No.", "Status", "Event", "Event Type", "CID code", "Zone", "Date", "Description"};
  // Index 4 is the CID code column. contactIdCells() removes the same index, or the cells would
  // slip under the wrong headings.
  if (!withCidCode) headers.removeAt(4);
  return headers;
}

// Each field is followed by a semicolon, the last one too, and each line ends with CR LF, the
// header line included.
QByteArray contactIdCsv(const std::vector<CidRow>& rows, bool withCidCode) {
  auto line = [](const QStringList& fields) {
    QByteArray text;
    for (const QString& field : fields) text += field.toUtf8() + ';';
    return text + "\r\n";
  };
  QByteArray csv = line(contactIdHeaders(withCidCode));
  for (const CidRow& row : rows) csv += line(contactIdCells(row, withCidCode));
  return csv;
}

QStringList contactIdCells(const CidRow& row, bool withCidCode) {
  // Listed in the order of the headings, which differs from the order in which the decoders fill
  // the fields.
  QStringList cells{row.number, row.Status, row.Event, row.Type, row.CIDcode, row.ZoneNr, row.Date, row.CIDdescription};
  if (!withCidCode) cells.removeAt(4);
  return cells;
}

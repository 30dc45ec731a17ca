#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// One row of a Contact ID grid ("Table23", "Table15", "Table16").
struct CidRow {
  QString Event, ZoneNr, Type, Date, CIDcode, CIDdescription, PartitionNr, number, Status;
};

// What a fill needs to know of the device: its type and version index, and, for the Ulmar and
// Sorvi, the codes of their reporting-event table (CodeT40), row by row.
struct CidDevice {
  int deviceType = 0;
  int layoutIndex = 0;
  QStringList codeT40;
};

// A translated text by its English default.
using CidTexts = std::function<QString(const QString& english)>;

// The 100 rows of one server's 1,000-byte log, oldest event first and records without data
// last; nullopt for a device type without a rule of its own (its grid stays as it is).
std::optional<std::vector<CidRow>> fillContactIdRows(QByteArrayView area, const CidDevice& device,
                                                     const CidTexts& texts = {});

// The grid's column headers as the CSV writes them, with or without the "CID code" column.
QStringList contactIdHeaders(bool withCidCode);
// A row's cells in the grid's column order: number, status, event, qualifier, Contact ID code,
// zone, date, description (the code left out for the grids without it).
QStringList contactIdCells(const CidRow& row, bool withCidCode);
// The CSV of a grid: UTF-8, CR LF, every field followed by ';'.
QByteArray contactIdCsv(const std::vector<CidRow>& rows, bool withCidCode);

#include "records/user_list_csv.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <csv.h>

#include "core/whole_file.h"

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// The text as UTF-8 without a byte-order mark, whatever mark it came with.
QByteArray asUtf8(const QByteArray& content) {
  const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(content);
  if (marked && *marked != QStringConverter::Utf8) {
    QStringDecoder decode(*marked);
    QString text = decode(content);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text.toUtf8();
  }
  return content.startsWith(kUtf8Mark) ? content.mid(3) : content;
}

// A field's bytes as text. A byte-order mark at the start of a field is a character of that field,
// not a mark: only the file's own mark was taken off.
QString fieldText(const char* bytes, qsizetype length) {
  QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decode(QByteArrayView(bytes, length));
}

// Blanks are data: a free slot's number is a single space.
int noBlanks(unsigned char) { return 0; }
int isLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

// One run of libcsv over some text with one separator. The text is fed a byte at a time so that
// every record end is known by its position, which gives each record its own text.
class CsvRun {
 public:
  CsvRun(const QByteArray& text, char separator) : text_(text) {
    csv_init(&parser_, CSV_REPALL_NL);
    csv_set_delim(&parser_, static_cast<unsigned char>(separator));
    csv_set_space_func(&parser_, noBlanks);
    csv_set_term_func(&parser_, isLineEnd);
    for (position_ = 0; position_ < text_.size(); ++position_)
      csv_parse(&parser_, text_.constData() + position_, 1, fieldEnd, recordEnd, this);
    csv_fini(&parser_, fieldEnd, recordEnd, this);
    csv_free(&parser_);
  }
  const QList<UserListCsv::Record>& records() const { return records_; }

 private:
  static void fieldEnd(void* bytes, size_t length, void* self) {
    static_cast<CsvRun*>(self)->fields_ << fieldText(static_cast<const char*>(bytes), qsizetype(length));
  }
  static void recordEnd(int terminator, void* self) { static_cast<CsvRun*>(self)->endRecord(terminator); }

  void endRecord(int terminator) {
    const qsizetype end = terminator < 0 ? text_.size() : position_;
    // The LF of a CR LF pair closes the record its CR already closed.
    const bool secondHalfOfCrLf = terminator == '\n' && fields_.isEmpty() && end == start_ && end > 0 &&
                                  text_[end - 1] == '\r' && crEnded_ == end - 1;
    if (!secondHalfOfCrLf) {
      records_.append({fields_, fieldText(text_.constData() + start_, end - start_)});
      if (terminator == '\r') crEnded_ = end;
    }
    fields_.clear();
    start_ = end + 1;
  }

  const QByteArray& text_;
  csv_parser parser_{};
  qsizetype position_ = 0;
  qsizetype start_ = 0;
  qsizetype crEnded_ = -1;
  QStringList fields_;
  QList<UserListCsv::Record> records_;
};

// A field that starts with a byte-order mark is quoted too: at the start of a file a reader
// would take the mark for the file's own.
bool needsQuotes(const QByteArray& field, char separator) {
  return field.contains(separator) || field.contains('"') || field.contains('\r') || field.contains('\n') ||
         field.startsWith(kUtf8Mark);
}

QByteArray quoted(const QByteArray& field) {
  QByteArray out(qsizetype(csv_write(nullptr, 0, field.constData(), size_t(field.size()))), '\0');
  csv_write(out.data(), size_t(out.size()), field.constData(), size_t(field.size()));
  return out;
}

}  // namespace

namespace UserListCsv {

QStringList header(Variant variant) {
  if (variant == Variant::C) return {QStringLiteral("Tel Number")};
  QStringList fields = {QStringLiteral("User Name"), QStringLiteral("Tel Number"), QStringLiteral("Relay No.")};
  for (int k = 1; k <= 8; ++k) fields << QStringLiteral("Sch.%1 (1-true 0-false)").arg(k);
  const auto time = [&fields](const char* which) {
    for (const char* part : {"Year", "Month", "Day", "Hour", "Minute"})
      fields << QStringLiteral("%1 (Valid %2)").arg(QLatin1String(part), QLatin1String(which));
  };
  if (variant == Variant::B) time("from");
  time("until");
  fields << QStringLiteral("Ring Counter") << QStringLiteral("Ring Counter Status");
  return fields;
}

QList<Record> parse(const QByteArray& content) {
  const QByteArray text = asUtf8(content);
  QList<Record> records = CsvRun(text, ';').records();
  // A record with no ";" outside quotes is read again split at ",".
  for (Record& record : records) {
    if (record.fields.size() > 1) continue;
    const QList<Record> again = CsvRun(record.text.toUtf8(), ',').records();
    if (!again.isEmpty()) record.fields = again.first().fields;
  }
  return records;
}

QByteArray line(const QStringList& fields, char separator) {
  QByteArray out;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i > 0) out += separator;
    const QByteArray field = fields[i].toUtf8();
    out += needsQuotes(field, separator) ? quoted(field) : field;
  }
  return out;
}

QByteArray text(const QList<QStringList>& records, char separator) {
  QByteArray out;
  for (const QStringList& fields : records) out += line(fields, separator) + "\r\n";
  return out;
}

std::optional<QList<Record>> readFile(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return std::nullopt;
  }
  return parse(file.readAll());
}

bool writeFile(const QString& path, const QList<QStringList>& records, QString& error) {
  error = writeWholeFile(path, text(records));
  return error.isEmpty();
}

}  // namespace UserListCsv

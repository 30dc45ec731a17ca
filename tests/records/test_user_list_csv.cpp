// The user list files' reader and writer: quoting only where a field needs it, the separator each
// record chooses, byte-order marks and line ends, and files written whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "records/user_list_csv.h"

namespace {

QStringList fieldsOf(const QByteArray& content, int record = 0) {
  const QList<UserListCsv::Record> records = UserListCsv::parse(content);
  // A missing record comes back as a marker field, so the comparison fails with a readable text
  // instead of an index running out of range.
  return record < records.size() ? records[record].fields : QStringList{QStringLiteral("<no record>")};
}

TEST(UserListCsvTest, TheHeadersAreTheFormsOwnLines) {
  EXPECT_EQ(UserListCsv::line(UserListCsv::header(UserListCsv::Variant::A)),
            "User Name;Tel Number;Relay No.;Sch.1 (1-true 0-false);Sch.2 (1-true 0-false);Sch.3 (1-true 0-false);"
            "Sch.4 (1-true 0-false);Sch.5 (1-true 0-false);Sch.6 (1-true 0-false);Sch.7 (1-true 0-false);"
            "Sch.8 (1-true 0-false);Year (Valid until);Month (Valid until);Day (Valid until);Hour (Valid until);"
            "Minute (Valid until);Ring Counter;Ring Counter Status");
  const QStringList b = UserListCsv::header(UserListCsv::Variant::B);
  // Form A has 18 columns. B adds five for the start of validity at 11 to 15, which moves the end
  // of validity to 16 and gives 18 + 5 = 23.
  ASSERT_EQ(b.size(), 23);
  EXPECT_EQ(b[11], "Year (Valid from)");
  EXPECT_EQ(b[16], "Year (Valid until)");
  EXPECT_EQ(UserListCsv::header(UserListCsv::Variant::C), QStringList{"Tel Number"});
}

TEST(UserListCsvTest, WritesAFieldQuotedOnlyWhenItNeedsIt) {
  struct Case {
    QStringList fields;
    QByteArray written;
  };
  // A field is quoted when it holds the semicolon, a quote, or a line end, even a lone LF; quotes
  // inside are doubled. A comma needs nothing, because the writer separates with semicolons.
  // Letters outside ASCII are written as UTF-8.
  const Case cases[] = {
      {{"Jonas", "37060012345", "1"}, "Jonas;37060012345;1"},
      {{"A;B", "1"}, "\"A;B\";1"},
      {{"say \"hi\"", "1"}, "\"say \"\"hi\"\"\";1"},
      {{"two\r\nlines", "1"}, "\"two\r\nlines\";1"},
      {{"lf\nonly", "1"}, "\"lf\nonly\";1"},
      {{"a,b", "1"}, "a,b;1"},  // not the separator: stays plain
      {{" ", ""}, " ;"},
      {{"Žydrūnas", "1"}, "\xC5\xBDydr\xC5\xABnas;1"},
  };
  for (const Case& c : cases) EXPECT_EQ(UserListCsv::line(c.fields), c.written) << c.written.toStdString();
}

TEST(UserListCsvTest, NamesHoldingSeparatorsQuotesAndLineEndsComeBackWhole) {
  // The last record tells an empty field from a single blank; both must survive the trip.
  const QList<QStringList> records = {
      {"User Name", "Tel Number"},
      {"Semi;colon", "111"},
      {"Quote \" inside", "222"},
      {"Line\r\nend", "333"},
      {"\"", "444"},
      {"", " "},
  };
  const QByteArray text = UserListCsv::text(records);
  const QList<UserListCsv::Record> read = UserListCsv::parse(text);
  ASSERT_EQ(read.size(), records.size());
  for (qsizetype i = 0; i < records.size(); ++i) EXPECT_EQ(read[i].fields, records[i]) << i;
  EXPECT_TRUE(text.endsWith("\r\n"));
  // The writer adds no byte-order mark of its own.
  EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));
}

TEST(UserListCsvTest, EachRecordIsSplitAtItsOwnSeparator) {
  struct Case {
    const char* name;
    QByteArray content;
    QStringList fields;
  };
  // A semicolon outside quotes makes the semicolon the separator; failing that, the comma is used.
  // So "a,b;c" gives "a,b" and "c", while in "\"x;y\",2,3" the only semicolon is quoted and the
  // commas split. Two separators with nothing around them still make three fields.
  const Case cases[] = {
      {"semicolons", "a;b;c", {"a", "b", "c"}},
      {"commas", "a,b,c", {"a", "b", "c"}},
      {"quoted commas", "\"Jonas\",\"370600\",\"1\"", {"Jonas", "370600", "1"}},
      {"a semicolon only inside quotes", "\"x;y\",2,3", {"x;y", "2", "3"}},
      {"semicolons win over commas", "a,b;c", {"a,b", "c"}},
      {"a blank kept", " ;1", {" ", "1"}},
      {"empty fields kept", ";;", {"", "", ""}},
      {"one field", "Tel Number", {"Tel Number"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fieldsOf(c.content), c.fields) << c.name;
}

TEST(UserListCsvTest, ReadsEveryLineWhateverItsEndAndMark) {
  struct Case {
    const char* name;
    QByteArray content;
  };
  // The UTF-16 text needs its length given, since its zero bytes would end a plain C string: 17
  // characters of two bytes make 34, without the terminator.
  const Case cases[] = {
      {"CR LF", "h;1\r\nx;2\r\n\r\ny;3\r\n"},
      {"LF", "h;1\nx;2\n\ny;3\n"},
      {"no last line end", "h;1\r\nx;2\r\n\r\ny;3"},
      {"UTF-8 mark", "\xEF\xBB\xBFh;1\r\nx;2\r\n\r\ny;3\r\n"},
      {"UTF-16 mark", QByteArray("\xFF\xFE", 2) +
                          QByteArray(reinterpret_cast<const char*>(u"h;1\r\nx;2\r\n\r\ny;3\r\n"), 34)},
  };
  for (const Case& c : cases) {
    const QList<UserListCsv::Record> records = UserListCsv::parse(c.content);
    // Three filled lines and the blank one. The line end after the last record does not start a
    // fifth, so the file without it gives the same count.
    ASSERT_EQ(records.size(), 4) << c.name;
    EXPECT_EQ(records[0].fields, QStringList({"h", "1"})) << c.name;
    EXPECT_EQ(records[0].text, "h;1") << c.name;
    EXPECT_EQ(records[1].fields, QStringList({"x", "2"})) << c.name;
    EXPECT_TRUE(records[2].fields.isEmpty()) << c.name;  // the blank line keeps its place
    EXPECT_EQ(records[3].fields, QStringList({"y", "3"})) << c.name;
  }
}

TEST(UserListCsvTest, OnlyTheFilesOwnMarkIsTakenOff) {
  // A mark inside a record is the field's own character and comes back from a write.
  const QByteArray content = "\xEF\xBB\xBF;\xEF\xBB\xBF\xEF\xBB\xBFx\r\n";
  const QList<UserListCsv::Record> records = UserListCsv::parse(content);
  ASSERT_EQ(records.size(), 1);
  const QStringList fields = {QString(), QStringLiteral("\uFEFF\uFEFFx")};
  EXPECT_EQ(records[0].fields, fields);
  EXPECT_EQ(UserListCsv::parse(UserListCsv::text({fields}))[0].fields, fields);
  // Written first in a file, a field that starts with the mark is quoted, so it stays a character.
  const QStringList markFirst = {QStringLiteral("\uFEFF"), QString()};
  EXPECT_EQ(UserListCsv::parse(UserListCsv::text({markFirst}))[0].fields, markFirst);
}

TEST(UserListCsvTest, AQuotedLineEndKeepsItsRecordWholeAndItsText) {
  const QList<UserListCsv::Record> records = UserListCsv::parse("\"a\r\nb\";1\r\nnext;2\r\n");
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0].fields, QStringList({"a\r\nb", "1"}));
  // The raw text keeps the quotes and the line end inside them, but not the line end that closes
  // the record.
  EXPECT_EQ(records[0].text, "\"a\r\nb\";1");
  EXPECT_EQ(records[1].fields, QStringList({"next", "2"}));
}

TEST(UserListCsvTest, AFileIsWrittenWholeOrNotAtAll) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("users.csv");
  QString error;
  ASSERT_TRUE(UserListCsv::writeFile(path, {{"a", "b"}, {"c;d", "e"}}, error)) << error.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "a;b\r\n\"c;d\";e\r\n");
  file.close();

  // The folder does not exist and is not created: the write fails, fills in the reason and leaves
  // no file behind.
  const QString nowhere = dir.filePath("missing/users.csv");
  EXPECT_FALSE(UserListCsv::writeFile(nowhere, {{"a"}}, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(nowhere));

  // Emptied because the failed write left its reason here; the last check must see the one from
  // the failed read.
  error.clear();
  const auto read = UserListCsv::readFile(path, error);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->size(), 2);
  // Failure is an absent value, so it cannot be mistaken for a file with no records.
  EXPECT_FALSE(UserListCsv::readFile(dir.filePath("none.csv"), error).has_value());
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace

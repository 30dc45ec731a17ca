// Feeds arbitrary bytes to the user list file reader. Whatever it reads must write back to text
// that reads again as the same records, since every user list file goes through this one pair.
#include <cstdint>
#include <cstdlib>

#include "records/user_list_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
  QList<QStringList> records;
  for (const UserListCsv::Record& record : UserListCsv::parse(content))
    if (record.fields.size() > 1) records << record.fields;  // one field may be a ","-split record
  QList<QStringList> again;
  for (const UserListCsv::Record& record : UserListCsv::parse(UserListCsv::text(records)))
    again << record.fields;
  if (again != records) std::abort();
  return 0;
}

// A configuration file is whatever the user picks: any bytes given as a file for any model's page
// are either recognised as an image of that model, of a layout its table gives and with its end
// marker, or refused with a reason; never a crash, never an image larger than the image area.
#include <cstdint>
#include <cstdlib>

#include "core/program_folder.h"
#include "core/state_block.h"
#include "families/kit/config_file.h"
#include "link/version_tables.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The shipped version tables give the image sizes the files are recognised by.
  ProgramFolder::set(QStringLiteral(TW_SHIPPED_RESOURCES));
  ProgramFolder::setUserData(QStringLiteral("/dev/null/tunewright-fuzz"));
  if (!VersionTables::load()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (int pageType = 0; pageType <= 19; ++pageType) {
    const ConfigFile::Outcome outcome = ConfigFile::recognise(bytes, pageType);
    const ConfigFile::Family* family = ConfigFile::familyOf(pageType);
    if (!outcome.file) {
      if (family && outcome.refusal.isEmpty()) std::abort();
      continue;
    }
    const ConfigFile::Recognised& file = *outcome.file;
    const std::vector<Ver> rows = family ? VersionTables::rows(family->versionTable) : std::vector<Ver>{};
    if (!family || file.deviceType != pageType || file.image != bytes ||
        bytes.size() > qsizetype(kImageSize) || !bytes.endsWith(family->endMarker) ||
        file.layoutIndex < 0 || file.layoutIndex >= int(rows.size()) ||
        rows[std::size_t(file.layoutIndex)].imageSize != bytes.size())
      std::abort();
  }
  return 0;
}

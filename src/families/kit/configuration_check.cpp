/*
 * Stops a write, with a warning, when the record is empty, larger than the image area, or holds an
 * image read for another layout than the one shown.
 */
#include "families/kit/configuration_check.h"

#include "core/prompts.h"

bool holdsConfigurationToWrite(const RawImageRecord& image, const ConnectionRecord& shown) {
  if (image.size > 0 && image.size <= int32_t(kImageSize) && image.layoutIndex == shown.layoutIndex)
    return true;
  prompts().showMessage(QStringLiteral("The page holds no configuration of this device. "
                                       "Read the configuration from the device first."),
                        QStringLiteral("Warning"), Prompts::Icon::Warning);
  return false;
}

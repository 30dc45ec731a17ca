/*
 * Offers a reply to the shared handlers in turn until one takes it, and supplies the copy steps
 * for families whose image goes back exactly as it was read.
 */
#include "link/transfer_replies.h"

#include <cstring>

bool carryTransferReply(ConfigurationTransfer& transfer, DeviceLogin& login,
                        const TransferFamily& family, const QByteArray& reply) {
  // Replies still queued from a device that has gone away belong to no operation any more.
  if (transfer.usbRecord().linkState != LinkIdentified) return true;
  // Each outcome but NotDump ends the chain, so the later handlers see only what the dump handler
  // did not claim.
  if (transfer.handleDumpReply(reply, family) != ConfigurationTransfer::DumpOutcome::NotDump)
    return true;
  if (login.handleReply(reply, family)) return true;
  if (transfer.handleBusyCheckReply(reply)) return true;
  return transfer.handleWriteReply(reply, family);
}

int32_t writeBackAsRead(const RawImageRecord& image, int32_t layoutIndex, buffer& block,
                        ConnectionRecord& record) {
  // The size check bounds both copies below; an image kept for another layout counts as nothing to
  // write.
  if (image.size <= 0 || image.size > int32_t(kImageSize) || image.layoutIndex != layoutIndex)
    return 0;
  std::memcpy(block.writeImage, image.image, std::size_t(image.size));
  std::memcpy(record.configImage, image.image, std::size_t(image.size));
  return image.size;
}

void keepAsRead(RawImageRecord& image, const buffer& block, int32_t length, int32_t layoutIndex) {
  image.assign(block.readImage, length, layoutIndex);
}

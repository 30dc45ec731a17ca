// The Tavel, Ulmar and Sorvi units against the simulated device through the real link: each is
// identified, read and written back unchanged; the Sorvi is asked before its write.
#include <gtest/gtest.h>

#include "families/controllers/family_sim_rig.h"
#include "families/pir/pir_family.h"

namespace {

class RecordingPirHost final : public PirHost {
 public:
  void startFollowUpChain(int step, int intervalMs) override { chain << step << intervalMs; }
  void enableAutoRequest() override { ++autoRequests; }
  QList<int> chain;
  int autoRequests = 0;
};

struct PirCase {
  const char* model;
  int deviceType;
  int layoutIndex;
  const char* pageName;
};

class PirSimTest : public FamilySimTest, public ::testing::WithParamInterface<PirCase> {
 protected:
  PirSimTest() : family(familyLink, host, {tavel, ulmar, sorvi}) { family.addTo(registry); }

  sim::Options unit(const char* model) const {
    sim::Options options;
    options.model = QString::fromLatin1(model);
    options.imageSize = 3000;
    options.imageCrc = true;
    return options;
  }

  RecordingPirHost host;
  RawImageRecord tavel{}, ulmar{}, sorvi{};
  PirFamily family;
};

TEST_P(PirSimTest, IsIdentifiedReadAndWrittenBackUnchanged) {
  const PirCase& c = GetParam();
  attach(unit(c.model));
  ASSERT_TRUE(statusBecomes(4)) << rig.usb().statusCode;
  const QByteArray stored = server->storedImage();
  EXPECT_EQ(rig.usb().deviceType, c.deviceType);
  EXPECT_EQ(rig.usb().layoutIndex, c.layoutIndex);
  EXPECT_EQ(readImage(stored.size()), stored);
  EXPECT_EQ(family.page(c.deviceType).objectName(), c.pageName);
  EXPECT_EQ(family.page(c.deviceType).sizeText(), "3000 bytes");
  EXPECT_TRUE(waitFor([&] { return deviceCount("getlanguage") == 1; }, 2000));
  EXPECT_EQ(host.chain, (QList<int>{1, 500}));
  EXPECT_EQ(host.autoRequests, 1);

  // The write: the Sorvi is asked first, and its answers lead to the write itself.
  if (c.deviceType == DeviceSorvi) ASSERT_TRUE(family.askSorviWriteStatus());
  else rig.transfer.main_write_settings();
  runWrite();
  ASSERT_TRUE(statusBecomes(2)) << rig.usb().statusCode;
  EXPECT_EQ(deviceCount("writeiapbuf"), 1);
  EXPECT_EQ(server->storedImage(), stored);
  if (c.deviceType == DeviceSorvi) {
    const QStringList sent = server->commands();
    const qsizetype asked = sent.indexOf("getptstatus");
    ASSERT_GE(asked, 0);
    EXPECT_EQ(sent.indexOf("getgprscfgstatus"), asked + 1);
    EXPECT_TRUE(sent.value(asked + 2).startsWith("PFW:0>16<"));
  }
}

INSTANTIATE_TEST_SUITE_P(Units, PirSimTest,
                         ::testing::Values(PirCase{"Tavel", 6, 6, "tavel_page"},
                                           PirCase{"Ulmar", 16, 2, "ulmar_page"},
                                           PirCase{"Pyxet", 16, 2, "ulmar_page"},
                                           PirCase{"Sorvi", 19, 7, "sorvi_page"}),
                         [](const auto& info) { return std::string(info.param.model); });

}  // namespace

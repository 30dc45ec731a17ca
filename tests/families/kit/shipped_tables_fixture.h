#pragma once

#include <gtest/gtest.h>

#include "core/state_block.h"
#include "link/version_tables.h"
#include "support/program_folder_fixture.h"

// A program folder with the shipped data files, the version tables loaded from it, and a clear
// state block.
class ShippedTablesTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    ASSERT_TRUE(VersionTables::load());
    clearStateBlock(block);
  }
  ConnectionRecord& usb() { return block.connections[kUsbConnection]; }

  buffer block;
};

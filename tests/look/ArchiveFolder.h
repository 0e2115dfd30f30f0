#pragma once
// The archive folder of a look test, standing for the host program's folder while the forms
// exist (a base class, so that it is there before the fixture builds them): the shipped
// pictures and sounds with a material text of the test's own, so that the pictures do not
// change when the shipped material does. Each test has a folder of its own: CTest runs them
// side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Files.h"
#include "support/Archive.h"

namespace look {

class ArchiveFolder {
 public:
  explicit ArchiveFolder(const std::string& utf8Material) : folder_(FolderName()) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::ofstream out(folder_ + "/yvk_Quendilorovex.dat", std::ios::binary);
    out << testarchive::PackArchive(testarchive::WithMaterial(utf8Material));
    platform::SetExecutableFolder(folder_);
  }
  ~ArchiveFolder() {
    platform::SetExecutableFolder("");
    std::filesystem::remove_all(folder_);
  }
  ArchiveFolder(const ArchiveFolder&) = delete;
  ArchiveFolder& operator=(const ArchiveFolder&) = delete;

 private:
  static std::string FolderName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return std::string(TEST_OUT_DIR) + "/look-archive-" + name;
  }
  std::string folder_;
};

}  // namespace look

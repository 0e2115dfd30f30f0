#include "TaskSet.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "ArchiveDirectory.h"
#include "PropsText.h"
#include "platform/Files.h"
#include "store/ResultsStore.h"
#include "ui/SysUtils.h"

namespace {

// The exercise looks entry names up without regard to letter case (ASCII letters only).
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string Hex(const uint8_t* bytes, size_t size) {
  constexpr const char* kHex = "0123456789abcdef";
  std::string text;
  text.reserve(2 * size);
  for (size_t i = 0; i < size; ++i) {
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0xF];
  }
  return text;
}

}  // namespace

std::string MaterialDigest(const std::string& path) {
  std::string why;
  const int fd = platform::OpenRegularFile(path, O_RDONLY, why);
  if (fd < 0) return {};
  struct stat st {};
  std::string digest;
  if (fstat(fd, &st) == 0) {
    for (const ArchiveEntry& entry : ReadArchiveDirectory(fd, static_cast<uint64_t>(st.st_size))) {
      if (!SameName(entry.name, kMaterialEntry)) continue;
      std::string bytes;
      if (!ReadArchiveEntry(fd, entry, bytes)) break;
      sha256_ctx context;
      sha256_init(&context);
      sha256_update(&context, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
      uint8_t sum[SHA256_DIGEST_SIZE];
      sha256_digest(&context, sizeof sum, sum);
      digest = Hex(sum, sizeof sum);
      break;
    }
  }
  close(fd);
  return digest;
}

TaskSet IdentifyTaskSet(const std::string& archive, const std::string& mainArchive,
                        const std::string& parallelArchive) {
  TaskSet set;
  set.file = std::filesystem::path(archive).filename().string();
  set.digest = MaterialDigest(archive);
  set.kind = kSetOther;
  if (set.digest.empty()) return set;
  if (set.digest == MaterialDigest(mainArchive)) {
    set.kind = kSetMain;
  } else if (set.digest == MaterialDigest(parallelArchive)) {
    set.kind = kSetParallel;
  }
  return set;
}

std::string TrainingCategory(const std::string& propsTextUtf8, int32_t levelStart,
                             int32_t levelStop, int32_t total, int32_t materialLevels) {
  std::string exerciseMaterial;
  std::string pairsButton;
  std::string startLevel;
  for (const auto& [name, value] : ParsePropsText(propsTextUtf8)) {
    const std::string bare = name.rfind("Quendilorovex", 0) == 0 ? name.substr(13) : name;
    if (bare == "CkPoziomMaterial") exerciseMaterial = value;
    if (bare == "RBZestawy") pairsButton = value;
    if (bare == "EPoziom") startLevel = value;
  }
  if (exerciseMaterial == "1") {
    if (pairsButton.empty()) return {};
    return pairsButton == "1" ? kCategoryPairs : kCategoryOptions;
  }
  if (exerciseMaterial.empty() || materialLevels <= 0) return {};
  auto categoryOf = [materialLevels](int level) {
    return level <= materialLevels ? kCategoryOptions : kCategoryPairs;
  };
  if (total <= 0) {
    int level = 0;
    if (!TryStrToInt(Trim(startLevel), level)) return {};
    return categoryOf(level);
  }
  const std::string first = categoryOf(levelStart);
  const std::string last = categoryOf(levelStop);
  return first == last ? first : kCategoryBoth;
}

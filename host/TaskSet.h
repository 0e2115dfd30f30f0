#pragma once
// Which task set a training ran on, and which task categories it used. The host reads the
// archive as data (its directory and its material entry) and never the exercise's own code:
// the set is told by the digest of the material, compared with the digests of the two archives
// shipped beside the program, computed when the program starts (the material changes from one
// build to the next, so no digest is written down anywhere).

#include <cstdint>
#include <string>

// The material entry of every archive, as the exercise asks for it.
constexpr const char* kMaterialEntry = "yvk_Quendilorovex.txt";

struct TaskSet {
  std::string kind;    // kSetMain, kSetParallel or kSetOther (store/ResultsStore.h)
  std::string file;    // the archive's file name, without its folder
  std::string digest;  // SHA-256 of the material entry, lower-case hex; empty when unreadable
};

// SHA-256 of the material entry of the archive at `path`, lower-case hex; empty when the file
// is not a regular file that can be read or has no such entry.
std::string MaterialDigest(const std::string& path);

// The set of the archive at `archive`: the main set when its material is that of `mainArchive`,
// the parallel set when it is that of `parallelArchive`, another set otherwise (also when its
// material cannot be read).
TaskSet IdentifyTaskSet(const std::string& archive, const std::string& mainArchive,
                        const std::string& parallelArchive);

// The categories a training's tasks came from (kCategoryOptions, kCategoryPairs or
// kCategoryBoth), from the settings text it ran with and its levels. With exercise material
// ("CkPoziomMaterial") the category buttons decide; on the collective levels the first
// `materialLevels` levels are the four-options tasks and the rest the four-pairs tasks, so the
// start and the end level decide (a training that crossed into the other half and came back
// names the one category of its ends: the record keeps no level in between). A training without
// a task is named by the level it was set to start from. Empty when it cannot be told (no
// settings, or the number of levels unknown on the collective levels).
std::string TrainingCategory(const std::string& propsTextUtf8, int32_t levelStart,
                             int32_t levelStop, int32_t total, int32_t materialLevels);

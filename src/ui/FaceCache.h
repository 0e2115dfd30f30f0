#pragma once
// The font files that family names resolved to, remembered between runs in a small file of
// the user's cache folder, so that a start does not set fontconfig up again (its whole
// configuration parsed, its caches of every font on the system read) while nothing it reads
// has changed. Internal to the toolkit's font engine.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ui/FontLookup.h"

namespace fonts {

// A family name, bold, italic.
using FaceKey = std::tuple<std::string, bool, bool>;
using FaceMap = std::map<FaceKey, FaceFile>;

// The file the engine keeps its faces in: "fonts" in the program's cache folder; empty when
// there is no such folder.
std::string FaceCachePath();

// The faces remembered in `path` when the file is whole, the user's own, was written for the
// same `context` (what the lookup depends on besides files: see LookupContext) and none of the
// files and folders it watches has changed since (each one's identity, size and times; one
// that was missing must still be missing). False otherwise, and `faces` is left empty: the
// caller then asks fontconfig and saves its answers again.
bool LoadFaceCache(const std::string& path, const std::string& context, FaceMap& faces);

// Writes the faces with the context and the present state of every watched path (the faces'
// own files are watched too). False when the file could not be written; a path that cannot be
// written in the file (a line break in it) leaves the file unwritten.
bool SaveFaceCache(const std::string& path, const std::string& context, const FaceMap& faces,
                   const std::vector<std::string>& watched);

}  // namespace fonts

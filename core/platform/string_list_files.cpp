/*
 * Moves line lists to and from files: loads read every byte, then let the list split them into
 * lines; saves write the list's saved form in one go.
 */
#include "core/platform/string_list_files.h"

#include <utility>

#include "core/platform/file_io.h"

namespace tarnex {

void LoadFromFile(TStringList& list, const std::string& path) {
  ByteBuffer data;
  // The read comes before AssignText, so a failed read leaves the list unchanged.
  ReadWholeFile(path, data);
  list.AssignText(std::move(data));
}

void LoadReusing(TStringList& list, const std::string& path) {
  list.AssignReusing([&](ByteBuffer& buffer) { ReadWholeFileReusing(path, buffer); });
}

void SaveToFile(const TStringList& list, const std::string& path) {
  std::string storage;
  WriteFileReplacing(path, list.SavedForm(storage));
}

}  // namespace tarnex

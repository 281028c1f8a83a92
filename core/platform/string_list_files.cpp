// The line list's file operations, which go through the platform layer: the list itself is text
// and knows no files.

#include "core/platform/file_io.h"
#include "core/text/line_breaks.h"
#include "core/text/string_list.h"

namespace tarnex {

void TStringList::LoadFromFile(const std::string& path) {
  ByteBuffer data;
  ReadWholeFile(path, data);
  AssignText(std::move(data));
}

void TStringList::LoadReusing(const std::string& path) {
  Clear();
  ReadWholeFileReusing(path, buffer_);
  tail_ = buffer_.size() - SplitLines(buffer_.view(), ends_);
  bufferIsSavedForm_ = false;
}

void TStringList::SaveToFile(const std::string& path) const {
  if (bufferIsSavedForm_) {
    WriteFileReplacing(path, buffer_.view());
  } else {
    WriteFileReplacing(path, SavedForm());
  }
}

}  // namespace tarnex

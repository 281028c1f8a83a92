#pragma once
// The line list: an ordered list of byte lines, indexed from 0.
//
// The lines live in one buffer, each followed by the break that ended it (CR LF for lines that
// were added), with one 32-bit end offset per line: a loaded file costs little more than its
// bytes, and a list that was built line by line is saved with one write of that buffer.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/memory/pod_buffer.h"

namespace tarnex {

class TStringList {
 public:
  void Clear();
  // Appends a line; returns its index.
  int Add(std::string_view line);
  // Makes room for lines yet to be added: bytes in all, their breaks counted, in lines lines.
  // A list built by Add is then grown once, to its size, instead of doubling (which needs up to
  // three times its size at once: a 32-bit program runs out of addresses long before that).
  void Reserve(std::size_t bytes, std::size_t lines);
  int Count() const { return static_cast<int>(ends_.size()); }
  // The line at index i, valid until the list changes; EStringListError outside the list.
  std::string_view Strings(int i) const;

  // Replaces the content with the lines of bytes, which the list takes over.
  void AssignText(ByteBuffer&& bytes);
  // The same, gathering the line ends in scratch (kept by the caller from file to file, so
  // that it is grown once) and keeping them in memory cut from arena.
  void AssignText(ByteBuffer&& bytes, LineEnds& scratch, const std::shared_ptr<PageArena>& arena);
  // Replaces the content with the lines of the bytes that fill(ByteBuffer&) puts into the
  // memory the list holds already, its line ends too, so that a list which takes one file after
  // another is grown once. When fill throws, the list has no lines.
  template <typename Fill>
  void AssignReusing(Fill&& fill) {
    Clear();
    fill(buffer_);
    SplitHeld();
  }
  // The file form of the lines: every line followed by CR LF. A view of the list's own bytes
  // when they are that form already (the list was built by Add alone), else made in storage.
  std::string_view SavedForm(std::string& storage) const;

  // The bytes the lines are held in, each line followed by its break.
  std::string_view Text() const { return buffer_.view().substr(0, buffer_.size() - tail_); }
  // The bytes of a loaded file that the lines leave out: from its first NUL on (kept, so that
  // the file can be written back whole).
  std::string_view IgnoredTail() const { return buffer_.view().substr(buffer_.size() - tail_); }
  // Every byte the list holds: Text() and IgnoredTail() together, as the file was.
  std::string_view Bytes() const { return buffer_.view(); }
  std::size_t LineStart(int i) const;
  std::size_t LineEnd(int i) const { return ends_[static_cast<std::size_t>(i)]; }
  // The index of the line whose bytes or break hold offset, searching from line first on.
  int LineAt(std::size_t offset, int first) const;

  void swap(TStringList& other) noexcept;

 private:
  // Takes the bytes of buffer_ as the lines.
  void SplitHeld();

  ByteBuffer buffer_;
  LineEnds ends_;
  std::size_t tail_ = 0;  // bytes at the end of buffer_ that are no line's
  // True when buffer_ already is the file form (the list was built by Add alone).
  bool bufferIsSavedForm_ = true;
};

}  // namespace tarnex

#include "core/text/string_list.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/text/errors.h"
#include "core/text/line_breaks.h"

namespace tarnex {

void TStringList::Clear() {
  buffer_.clear();
  ends_.clear();
  tail_ = 0;
  bufferIsSavedForm_ = true;
}

int TStringList::Add(std::string_view line) {
  // Line ends are held in 32 bits; a list that would outgrow them cannot be held.
  if (tail_ != 0) {
    buffer_.resize_within(buffer_.size() - tail_);
    tail_ = 0;
  }
  if (line.size() + 2 > UINT32_MAX - buffer_.size()) throw std::bad_alloc();
  buffer_.append(line);
  ends_.push_back(static_cast<std::uint32_t>(buffer_.size()));
  buffer_.append("\r\n");
  return Count() - 1;
}

void TStringList::Reserve(std::size_t bytes, std::size_t lines) {
  const std::size_t held = buffer_.size() - tail_;
  if (bytes > SIZE_MAX - held || lines > SIZE_MAX - ends_.size()) throw std::bad_alloc();
  buffer_.reserve(held + bytes);
  ends_.reserve(ends_.size() + lines);
}

std::size_t TStringList::LineStart(int i) const {
  return i == 0 ? 0 : NextLineStart(Text(), ends_[static_cast<std::size_t>(i) - 1]);
}

std::string_view TStringList::Strings(int i) const {
  if (i < 0 || i >= Count()) throw IndexError(i);
  const std::size_t start = LineStart(i);
  return Text().substr(start, LineEnd(i) - start);
}

int TStringList::LineAt(std::size_t offset, int first) const {
  // The first line whose end is at or after offset holds it. Callers search a little ahead of
  // first, so the range is found by doubling steps before it is halved.
  const auto before = [](std::uint32_t end, std::size_t o) { return end < o; };
  auto from = ends_.begin() + first;
  std::size_t step = 1;
  while (static_cast<std::size_t>(ends_.end() - from) > step && before(from[step - 1], offset)) {
    from += step;
    step *= 2;
  }
  const auto to = static_cast<std::size_t>(ends_.end() - from) > step ? from + step : ends_.end();
  return static_cast<int>(std::lower_bound(from, to, offset, before) - ends_.begin());
}

void TStringList::AssignText(ByteBuffer&& bytes) {
  LineEnds scratch;
  AssignText(std::move(bytes), scratch, nullptr);
}

void TStringList::AssignText(ByteBuffer&& bytes, LineEnds& scratch,
                             const std::shared_ptr<PageArena>& arena) {
  ByteBuffer data(std::move(bytes));
  scratch.clear();
  const std::size_t counted = SplitLines(data.view(), scratch);
  // An exact copy: the scratch is sized for the longest file, the list for its own lines.
  LineEnds ends = arena ? LineEnds(arena, scratch.size()) : LineEnds();
  ends.reserve(scratch.size());
  ends.append(scratch.data(), scratch.size());
  tail_ = data.size() - counted;
  buffer_.swap(data);
  ends_.swap(ends);
  bufferIsSavedForm_ = false;
}

void TStringList::SplitHeld() {
  tail_ = buffer_.size() - SplitLines(buffer_.view(), ends_);
  bufferIsSavedForm_ = false;
}

std::string_view TStringList::SavedForm(std::string& storage) const {
  if (bufferIsSavedForm_) return buffer_.view();
  storage.clear();
  storage.reserve(buffer_.size() + ends_.size() + 2);
  for (int i = 0; i < Count(); ++i) {
    storage.append(Strings(i));
    storage.append("\r\n");
  }
  return storage;
}

void TStringList::swap(TStringList& other) noexcept {
  buffer_.swap(other.buffer_);
  ends_.swap(other.ends_);
  std::swap(tail_, other.tail_);
  std::swap(bufferIsSavedForm_, other.bufferIsSavedForm_);
}

}  // namespace tarnex

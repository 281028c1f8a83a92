#pragma once
// The ANSI code page in force and its table of lead bytes: the bytes that begin a double-byte
// character. Under a single-byte code page there are none.

#include <array>

namespace tarnex {

class CodePage {
 public:
  // Shift-JIS: lead bytes 0x81 to 0x9F and 0xE0 to 0xFC.
  static CodePage Cp932();
  // A code page without double-byte characters (1252, say).
  static CodePage SingleByte(int number);
  // A code page whose lead bytes are the given inclusive ranges, as the system reports them.
  static CodePage WithLeadRanges(int number, const unsigned char* ranges, int rangeCount);

  int Number() const { return number_; }
  bool IsLeadByte(unsigned char byte) const { return lead_[byte]; }
  bool HasLeadBytes() const { return hasLeadBytes_; }

 private:
  explicit CodePage(int number) : number_(number) {}
  void MarkLeadRange(unsigned first, unsigned last);

  int number_;
  bool hasLeadBytes_ = false;
  std::array<bool, 256> lead_{};
};

}  // namespace tarnex

/*
 * Builds CodePage values: every factory starts with no lead bytes, then marks inclusive byte
 * ranges in the lead table, which also sets hasLeadBytes_.
 */
#include "core/text/code_page.h"

namespace tarnex {

void CodePage::MarkLeadRange(unsigned first, unsigned last) {
  // A range with first above last marks nothing, and bytes past 255 are skipped, so the 256-entry
  // table is never overrun.
  for (unsigned b = first; b <= last && b < 256; ++b) {
    lead_[b] = true;
    hasLeadBytes_ = true;
  }
}

CodePage CodePage::Cp932() {
  CodePage cp(932);
  cp.MarkLeadRange(0x81, 0x9F);
  cp.MarkLeadRange(0xE0, 0xFC);
  return cp;
}

CodePage CodePage::SingleByte(int number) { return CodePage(number); }

CodePage CodePage::WithLeadRanges(int number, const unsigned char* ranges, int rangeCount) {
  CodePage cp(number);
  for (int i = 0; i < rangeCount; ++i) cp.MarkLeadRange(ranges[2 * i], ranges[2 * i + 1]);
  return cp;
}

}  // namespace tarnex

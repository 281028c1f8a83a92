// The conversions on POSIX systems, with iconv. A descriptor keeps the state of a conversion
// between calls, so each one (a code page and a direction) is opened once, on first use, used
// under one mutex by every thread, and closed with the object.

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/platform/text_conversion.h"
#include "core/text/errors.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

constexpr std::size_t kAll = std::string_view::npos;

// iconv's name of a code page.
std::string IconvName(int codePage) {
  return codePage == kCodePageUtf8 ? "UTF-8" : "CP" + std::to_string(codePage);
}

// One iconv descriptor, closed with the object.
class IconvDescriptor {
 public:
  IconvDescriptor(const std::string& to, const std::string& from)
      : descriptor_(iconv_open(to.c_str(), from.c_str())) {
    if (!Opened()) error_ = from + " -> " + to + ": " + std::strerror(errno);
  }
  ~IconvDescriptor() {
    if (Opened()) iconv_close(descriptor_);
  }
  IconvDescriptor(const IconvDescriptor&) = delete;
  IconvDescriptor& operator=(const IconvDescriptor&) = delete;

  bool Opened() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }
  // The system's reason when the descriptor could not be opened.
  const std::string& OpenError() const { return error_; }

  // Appends the conversion of text to out. False at a sequence that does not convert, bad
  // being its offset, with out holding the conversion of what came before it.
  bool Convert(std::string_view text, std::string& out, std::size_t& bad) {
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());  // iconv's interface; it does not write there
    std::size_t inLeft = text.size();
    std::size_t room = text.size() * 2 + 8;
    for (;;) {
      const std::size_t used = out.size();
      out.resize(used + room);
      char* outPtr = out.data() + used;
      std::size_t outLeft = room;
      const std::size_t result = iconv(descriptor_, &in, &inLeft, &outPtr, &outLeft);
      const int error = errno;
      out.resize(static_cast<std::size_t>(outPtr - out.data()));
      if (result != static_cast<std::size_t>(-1)) return true;
      if (error != E2BIG) {
        bad = text.size() - inLeft;
        return false;
      }
      room *= 2;
    }
  }

 private:
  iconv_t descriptor_;
  std::string error_;
};

class PosixTextConversion final : public TextConversion {
 public:
  bool SystemToUtf8(int codePage, std::string_view text, std::string& out,
                    std::size_t& bad) override {
    out.clear();
    std::size_t invalid = kAll;
    if (codePage == kCodePageCp932) invalid = FirstInvalidCp932(text);
    if (codePage == kCodePageUtf8) invalid = FirstInvalidUtf8(text);
    const std::string_view valid = text.substr(0, invalid);
    if (codePage == kCodePageUtf8) {
      out.assign(valid);
    } else {
      const std::lock_guard lock(mutex_);
      if (!Descriptor(decoders_, codePage, false).Convert(valid, out, bad)) return false;
    }
    if (invalid == kAll) return true;
    bad = invalid;
    return false;
  }

  bool SystemFromUtf8(int codePage, std::string_view text, std::string& out,
                      std::size_t& bad) override {
    out.clear();
    std::size_t invalid = FirstInvalidUtf8(text);
    std::string_view valid = text.substr(0, invalid);
    if (codePage == kCodePageUtf8) {
      out.assign(valid);
    } else {
      const std::lock_guard lock(mutex_);
      IconvDescriptor& encoder = Descriptor(encoders_, codePage, true);
      IconvDescriptor& decoder = Descriptor(decoders_, codePage, false);
      std::size_t stop = 0;
      if (!encoder.Convert(valid, out, stop)) {
        valid = valid.substr(0, stop);
        invalid = stop;
      }
      // iconv writes the nearest form of some characters ("\" for U+00A5): what does not
      // decode to itself again has no form of its own, and the first such character stops.
      std::string back;
      std::size_t unused = 0;
      if (!decoder.Convert(out, back, unused) || back != valid) {
        out.clear();
        std::size_t i = 0;
        while (i < valid.size()) {
          const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(valid[i]));
          const std::string_view character = valid.substr(i, length);
          std::string encoded;
          back.clear();
          if (!encoder.Convert(character, encoded, unused) ||
              !decoder.Convert(encoded, back, unused) || back != character) {
            invalid = i;
            break;
          }
          out += encoded;
          i += length;
        }
      }
    }
    if (invalid == kAll) return true;
    bad = invalid;
    return false;
  }

  // A name that is valid UTF-8 is converted; any other is most likely Shift-JIS already and is
  // kept as the bytes it is.
  std::string FileNameForReport(std::string_view name) override {
    if (!IsValidUtf8(name)) return std::string(name);
    return Marked(name, [this](std::string_view text, std::string& out, std::size_t& bad) {
      return FromUtf8(kCodePageCp932, text, out, bad);
    });
  }

  // A name that is valid UTF-8 stays as it is; any other is taken for Shift-JIS.
  std::string FileNameInUtf8(std::string_view name) override {
    if (IsValidUtf8(name)) return std::string(name);
    return Marked(name, [this](std::string_view text, std::string& out, std::size_t& bad) {
      return ToUtf8(kCodePageCp932, text, out, bad);
    });
  }

 private:
  // The conversion of text with "?" for each character (or byte, in a name that is not UTF-8)
  // that does not convert; the text as it is when the system has no such conversion.
  template <typename Convert>
  static std::string Marked(std::string_view text, Convert convert) {
    const std::string_view whole = text;
    const bool utf8 = IsValidUtf8(text);
    std::string out;
    std::string piece;
    std::size_t bad = 0;
    try {
      while (!convert(text, piece, bad)) {
        out += piece;
        out += '?';
        const std::size_t skip =
            utf8 ? Utf8SequenceLength(static_cast<unsigned char>(text[bad])) : 1;
        text.remove_prefix(bad + skip);
      }
    } catch (const Exception&) {
      return std::string(whole);
    }
    return out + piece;
  }

  // The descriptor of codePage in one direction, opened on first use; called under mutex_.
  IconvDescriptor& Descriptor(std::map<int, std::unique_ptr<IconvDescriptor>>& descriptors,
                              int codePage, bool encode) {
    auto& slot = descriptors[codePage];
    if (!slot) {
      slot = encode ? std::make_unique<IconvDescriptor>(IconvName(codePage), "UTF-8")
                    : std::make_unique<IconvDescriptor>("UTF-8", IconvName(codePage));
    }
    if (!slot->Opened()) throw Exception(slot->OpenError());
    return *slot;
  }

  std::mutex mutex_;  // the descriptors keep their state between calls
  std::map<int, std::unique_ptr<IconvDescriptor>> decoders_;  // code page -> UTF-8
  std::map<int, std::unique_ptr<IconvDescriptor>> encoders_;  // UTF-8 -> code page
};

}  // namespace

std::unique_ptr<TextConversion> NewNativeConversion() {
  return std::make_unique<PosixTextConversion>();
}

}  // namespace tarnex

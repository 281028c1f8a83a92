#pragma once
// The errors the core raises. Each carries the system's message, ready to be shown: the fixed
// text in the platform's display form, filled with paths and the system's reason. The builders
// of the errors that name files or take the display form are the platform's
// (core/platform/errors.h); the line list's error is built here, below the platform.

#include <stdexcept>
#include <string>

namespace tarnex {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A file could not be opened for reading.
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

// A file could not be created.
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};

// A file took fewer bytes than were written to it.
class EWriteError : public Exception {
 public:
  using Exception::Exception;
};

// A line list was read outside its lines. It carries the index, from which ErrorText words
// the error in the display form of the platform in force; what() is the same text in the
// system's native form (NativeForm), as the list, below the platform, cannot ask it.
class EStringListError : public Exception {
 public:
  EStringListError(const std::string& message, long long index)
      : Exception(message), index_(index) {}
  long long Index() const { return index_; }

 private:
  long long index_;
};

// More files were chosen than there are slots to load them into.
class ETooManyFilesError : public Exception {
 public:
  using Exception::Exception;
};

// The write-back found errors in the edited reports, or the numbering errors of its own (a
// number past the last), and wrote nothing.
class EWriteBackRefused : public Exception {
 public:
  using Exception::Exception;
};

// The write-back cannot be carried out as asked (an output folder that holds a source, a
// backup that would replace another source): nothing was read or written.
class EWriteBackRequest : public Exception {
 public:
  using Exception::Exception;
};

// A translated source does not pair with its source: other statements, or other bytes outside
// their texts.
class ETranslationMismatch : public Exception {
 public:
  using Exception::Exception;
};

// The error of a list read at index, which is outside it.
EStringListError IndexError(long long index);

}  // namespace tarnex

#pragma once
// The errors the core raises. Each carries the system's message, ready to be shown: the fixed
// text in the platform's display form, filled with paths and the system's reason.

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

// A line list was read outside its lines.
class EStringListError : public Exception {
 public:
  using Exception::Exception;
};

// More files were chosen than there are slots to load them into.
class ETooManyFilesError : public Exception {
 public:
  using Exception::Exception;
};

// The write-back found errors in the edited reports and wrote nothing.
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

// Builders that fill the system's texts; path is expanded to a full path.
EFOpenError OpenError(const std::string& path, const std::string& reason);
EFCreateError CreateError(const std::string& path, const std::string& reason);
EWriteError WriteError();
EStringListError IndexError(long long index);
ETooManyFilesError TooManyFilesError(std::size_t chosen);

}  // namespace tarnex

/*
 * Turns a stored exception into display text by its type, with fixed texts that take what() as a
 * fallback, and an unknown-error text for anything else.
 */
#include "core/platform/error_text.h"

#include <new>
#include <system_error>

#include "core/platform/platform.h"
#include "core/text/errors.h"
#include "core/text/texts.h"

namespace tarnex {

std::string ErrorText(std::exception_ptr error) {
  if (!error) return std::string(Display(texts::UnknownError));
  try {
    // Rethrowing is how the stored exception's type is recovered; the catch clauses are tried in
    // order, so a more specific type must come first.
    std::rethrow_exception(error);
  } catch (const EStringListError& e) {
    // Raised below the platform, in the native form: worded again in the platform's.
    return Fill(Display(texts::IndexError), {std::to_string(e.Index())});
  } catch (const Exception& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return std::string(Display(texts::OutOfMemory));
  } catch (const std::system_error& e) {
    return Fill(Display(texts::SystemError), {e.what()});
  } catch (const std::exception& e) {
    return Fill(Display(texts::UnexpectedError), {e.what()});
  } catch (...) {
    return std::string(Display(texts::UnknownError));
  }
}

}  // namespace tarnex

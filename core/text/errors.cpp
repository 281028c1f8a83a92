/*
 * Builds the line list's index error, its native-form text filled with the index, which the error
 * also keeps.
 */
#include "core/text/errors.h"

#include "core/text/texts.h"

namespace tarnex {

EStringListError IndexError(long long index) {
  return EStringListError(Fill(NativeForm(texts::IndexError), {std::to_string(index)}), index);
}

}  // namespace tarnex

#pragma once

#include <functional>

namespace quillfen {

// Told how much of a piece of work is done, as a fraction from 0 to 1.
using ProgressCallback = std::function<void(double fraction)>;

}  // namespace quillfen

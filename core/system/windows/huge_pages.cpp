// Large pages on Windows need a privilege that users do not have, so the
// advice is no advice.
#include "core/system/huge_pages.h"

namespace quillfen {

void AdviseHugePages(void*, std::size_t) {}

}  // namespace quillfen

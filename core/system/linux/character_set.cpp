/*
 * Compares the character set of the locale in force with two exact spellings of UTF-8.
 */
#include "core/system/character_set.h"

#include <langinfo.h>

#include <string_view>

namespace quillfen {

bool CharacterSetIsUtf8() {
    const std::string_view name = ::nl_langinfo(CODESET);
    return name == "UTF-8" || name == "utf8";
}

}  // namespace quillfen

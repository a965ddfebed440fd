/*
 * Tells whether the process's ANSI code page is UTF-8.
 */
#include "core/system/character_set.h"

#include <windows.h>

namespace quillfen {

bool CharacterSetIsUtf8() {
    return ::GetACP() == CP_UTF8;
}

}  // namespace quillfen

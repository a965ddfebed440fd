/*
 * Hands the call on to the core function; without the `quillfen::` qualifier it would call itself.
 */
#include "app/standard_descriptors.h"

#include "core/system/standard_streams.h"

void OpenClosedStandardDescriptors() {
    quillfen::OpenClosedStandardDescriptors();
}

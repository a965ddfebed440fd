#pragma once

// Opens the null device on each standard stream that is closed, before
// anything else can open a file and be given its descriptor by mistake (see
// core/system/standard_streams.h).
void OpenClosedStandardDescriptors();

#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, before
// anything else can open a file and be given one of them by mistake (Qt's
// event descriptor taking the place of standard output, say). It is opened
// for the other direction, as careful Unix tools do, so that reading a
// closed standard input or writing a closed standard output still fails
// with a clear error instead of going nowhere.
void OpenClosedStandardDescriptors();

#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "words/error_text.h"

// A pane keeps its text as UTF-8 and a view of 16 bytes a line; reading a
// file and comparing panes take a few views more a line for a while. A file
// whose lines would not fit in the memory the process has left is refused
// before the pane takes them, instead of the window failing or the system
// killing it.

// Bytes a pane needs to take `entries` lines of `utf8_bytes` bytes in all,
// counting the lines as they are read.
std::uint64_t PaneBytesNeeded(std::uint64_t entries, std::uint64_t utf8_bytes);

// Why a file of `file_bytes` bytes cannot be loaded, given `available` bytes
// of memory: reading it takes about three times its size. Nothing when it can.
std::optional<QString> WhyFileTooLargeToRead(std::uint64_t file_bytes, std::uint64_t available);

// Whether a file of `file_bytes` bytes can be read in `available` bytes of
// memory (see above); not when `available` is unknown.
bool FileCanBeRead(std::uint64_t file_bytes, std::optional<std::uint64_t> available);

// Why a pane cannot take `entries` lines of `utf8_bytes` bytes in `available`
// bytes of memory, or nothing when it can.
std::optional<QString> WhyPaneCannotHold(std::uint64_t entries, std::uint64_t utf8_bytes,
                                         std::uint64_t available);

// Throw PaneTooLargeError, naming the file `name`, for the reasons above;
// they pass when `available` is nothing.
void RefuseFileTooLargeToRead(const QString& name, std::uint64_t file_bytes,
                              std::optional<std::uint64_t> available);
void RefuseLinesPaneCannotHold(const QString& name, std::uint64_t entries, std::uint64_t utf8_bytes,
                               std::optional<std::uint64_t> available);

// A file refused because the pane could not hold it.
class PaneTooLargeError : public ErrorWithMessage {
  public:
    using ErrorWithMessage::ErrorWithMessage;
};

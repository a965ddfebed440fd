#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

// A text pane costs far more memory than the text it shows: measured with
// Qt 6.4, about 550 bytes an entry on top of two bytes a character. A file
// whose lines would not fit in the memory the system has left is refused
// before the pane takes them, instead of the window freezing or the system
// killing it.

// Bytes a pane needs to take `entries` lines of `utf8_bytes` bytes in all,
// counting the lines as they are read.
std::uint64_t PaneBytesNeeded(std::uint64_t entries, std::uint64_t utf8_bytes);

// Memory the process can still get: what the system can give without
// swapping, and no more than the process's own limits on its address space
// and data leave; nothing when neither says.
std::optional<std::uint64_t> AvailableMemoryBytes();

// Why a file of `file_bytes` bytes cannot be loaded, given `available` bytes
// of memory: reading it takes about three times its size. Nothing when it can.
std::optional<QString> WhyFileTooLargeToRead(std::uint64_t file_bytes, std::uint64_t available);

// Why a pane cannot take `entries` lines of `utf8_bytes` bytes in `available`
// bytes of memory, or nothing when it can.
std::optional<QString> WhyPaneCannotHold(std::uint64_t entries, std::uint64_t utf8_bytes,
                                         std::uint64_t available);

// The longest line a pane shows without the window freezing: laying out a
// line costs the text box about 4 microseconds a character, so a line of a
// few megabytes would hold the window for minutes.
constexpr std::uint64_t kLongestPaneLineBytes = std::uint64_t{256} * 1024;

// Why a pane cannot show a line of `bytes` bytes, or nothing when it can.
std::optional<QString> WhyLineTooLong(std::uint64_t bytes);

// Throw PaneTooLargeError, naming the file `name`, for the reasons above.
// The memory checks pass when `available` is nothing; the line-length check
// always applies.
void RefuseFileTooLargeToRead(const QString& name, std::uint64_t file_bytes,
                              std::optional<std::uint64_t> available);
void RefuseLinesPaneCannotHold(const QString& name, std::uint64_t entries, std::uint64_t utf8_bytes,
                               std::uint64_t longest_line, std::optional<std::uint64_t> available);

// A file refused because the pane could not hold it; the message is for the user.
class PaneTooLargeError : public std::runtime_error {
  public:
    explicit PaneTooLargeError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

#pragma once

#include <QString>
#include <filesystem>

class QFileDialog;

// Sets `chooser` up as the panes' file chooser: open mode, one filter "*.*"
// that matches every file, starting at the filesystem root. A typed name of a
// file that does not exist is accepted too, so that the caller can say so.
void SetUpFileChooser(QFileDialog& chooser);

// Shows `chooser` modally: the full name of the confirmed file, or an empty
// name when the user cancels.
QString ChooseFile(QFileDialog& chooser);

// Whether something exists at `path`; an empty path never exists.
bool FileExists(const std::filesystem::path& path);

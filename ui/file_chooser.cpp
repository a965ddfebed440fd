#include "ui/file_chooser.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <filesystem>
#include <system_error>

#include "ui/window_activation.h"
#include "words/file_name.h"

namespace {

// Names a file's kind by its name alone. The chooser's default provider reads
// the start of every listed file to guess its type, and reading a special
// file (many in /proc, a device) can block the whole window.
class IconProviderByName : public QFileIconProvider {
  public:
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) {
            return QFileIconProvider::icon(Drive);
        }
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) {
            return QFileIconProvider::type(info);
        }
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
};

}  // namespace

void SetUpFileChooser(QFileDialog& chooser) {
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setNameFilter(QStringLiteral("*.* (*)"));
    chooser.setDirectory(QDir::rootPath());
    // Shared by every chooser and kept until the program ends, after them all.
    static IconProviderByName icon_provider;
    chooser.setIconProvider(&icon_provider);
}

QString ChooseFile(QFileDialog& chooser) {
    const int answer = chooser.exec();
    // The name field's completion list can outlive the chooser when Enter
    // confirmed a typed name while it was open; left there, it would hold the
    // mouse and take the user's next click.
    for (QCompleter* completer : chooser.findChildren<QCompleter*>()) {
        completer->popup()->hide();
    }
    ReactivateAfterDialog(chooser.parentWidget());
    if (answer != QDialog::Accepted) {
        return {};
    }
    const QStringList chosen = chooser.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

bool FileExists(const std::filesystem::path& path) {
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(path, ignored);
}

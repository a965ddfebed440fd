#include "ui/file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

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
    if (chooser.exec() != QDialog::Accepted) {
        return {};
    }
    const QStringList chosen = chooser.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

bool FileExists(const QString& name) {
    return !name.isEmpty() && QFileInfo::exists(name);
}

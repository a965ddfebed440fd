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

void HideCompletionLists(const QFileDialog& chooser) {
    for (QCompleter* completer : chooser.findChildren<QCompleter*>()) {
        completer->popup()->hide();
    }
}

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
    // The name field's completion list can still be open when Enter confirms
    // a typed name. It goes before the chooser closes: while a list like it
    // shows, Qt ignores the focus coming back to the window, which then never
    // counts as active again, and screen readers fall silent.
    const QMetaObject::Connection hide_on_answer =
        QObject::connect(&chooser, &QFileDialog::filesSelected, &chooser,
                         [&chooser] { HideCompletionLists(chooser); });
    const int answer = chooser.exec();
    QObject::disconnect(hide_on_answer);
    // Nor may it outlive the chooser on any other way out: it would hold the
    // mouse and take the user's next click.
    HideCompletionLists(chooser);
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

#include "ui/file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

void SetUpFileChooser(QFileDialog& chooser) {
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setNameFilter(QStringLiteral("*.* (*)"));
    chooser.setDirectory(QDir::rootPath());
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

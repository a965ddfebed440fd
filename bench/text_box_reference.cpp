// The desktop's own text box, QPlainTextEdit, holding a file's text (UTF-8)
// at the size of the window's left pane: what the screen-reader benchmark
// (screen_reader_latency.py) measures the panes against.
// Usage: text_box_reference FILE
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: text_box_reference FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(file.errorString()));
        return 2;
    }
    QPlainTextEdit box;
    box.setAccessibleName(QStringLiteral("text box"));
    box.setPlainText(QString::fromUtf8(file.readAll()));
    box.resize(169, 289);
    box.show();
    return QApplication::exec();
}

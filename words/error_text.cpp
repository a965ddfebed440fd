/*
 * Turns a caught exception into Korean text for the user. DescribeError picks the wording by the
 * exception's dynamic type, ending with plain what(), and file errors are built from three parts:
 * what was being done, the file's name and the reason. The other two public functions start from
 * that text: one adds a hint when another program holds the log file, the other brings it onto a
 * single line.
 */
#include "words/error_text.h"

#include <QCoreApplication>
#include <new>

#include "core/log/daily_log.h"
#include "core/system/file_error.h"
#include "words/file_name.h"

namespace {

QString DescribeOperation(quillfen::FileOperation operation) {
    using quillfen::FileOperation;
    // Without a default, a compiler that checks switches can report an enumerator left out; the
    // return below serves a value outside the enumeration.
    switch (operation) {
        case FileOperation::kOpen:
            return QCoreApplication::translate("ErrorText", "파일을 열 수 없습니다");
        case FileOperation::kRead:
            return QCoreApplication::translate("ErrorText", "파일을 읽을 수 없습니다");
        case FileOperation::kCreateDirectory:
            return QCoreApplication::translate("ErrorText", "폴더를 만들 수 없습니다");
        case FileOperation::kWrite:
            return QCoreApplication::translate("ErrorText", "파일에 쓸 수 없습니다");
        case FileOperation::kClose:
            return QCoreApplication::translate("ErrorText", "파일을 닫을 수 없습니다");
    }
    return QCoreApplication::translate("ErrorText", "파일을 다룰 수 없습니다");
}

QString DescribeReason(const std::error_code& reason) {
    // The program's own file problems are worded here; any other code falls through to the
    // system's message at the end.
    if (reason == quillfen::FileProblem::kNotRegularFile) {
        return QCoreApplication::translate(
            "ErrorText", "일반 파일이 아닙니다 (폴더, 장치, 파이프는 읽지 않습니다)");
    }
    if (reason == quillfen::FileProblem::kChangedWhileRead) {
        return QCoreApplication::translate("ErrorText",
                                           "읽는 동안 다른 프로그램이 파일을 바꾸었습니다");
    }
    if (reason == quillfen::FileProblem::kLockedByAnotherProgram) {
        return QCoreApplication::translate("ErrorText",
                                           "다른 프로그램이 이 파일을 잠그고 놓아 주지 않습니다");
    }
    if (reason == quillfen::FileProblem::kHeldOpenByAnotherProgram) {
        return QCoreApplication::translate(
            "ErrorText", "다른 프로그램이 이 파일을 열어 두고 쓰지 못하게 합니다");
    }
    // The system's words: UTF-8 from the Windows port, in the locale's
    // encoding from the C library elsewhere.
#ifdef _WIN32
    return QString::fromUtf8(reason.message());
#else
    return QString::fromLocal8Bit(reason.message());
#endif
}

QString DescribeFileError(const quillfen::FileError& error) {
    // Gives the operation with a colon, the name and the bracketed reason, each starting a line of
    // its own.
    return DescribeOperation(error.operation()) + QStringLiteral(":\n") +
           DisplayedFileName(FileNameOf(error.path())) + QStringLiteral("\n(") +
           DescribeReason(error.code()) + QStringLiteral(")");
}

}  // namespace

QString DescribeError(const std::exception& error) {
    // Tested before FileError, which it also is: the other way round, the count of lines written
    // would be lost.
    if (const auto* log_error = dynamic_cast<const quillfen::DailyLogError*>(&error)) {
        // The arg calls bind to the last piece only, so a %1 in the file name stays as it is. With
        // 100 lines requested and 40 written, that piece reads "100줄 중 40줄".
        return QCoreApplication::translate("ErrorText", "일일 기록에 쓰지 못했습니다.\n") +
               DescribeFileError(*log_error) +
               QCoreApplication::translate("ErrorText", "\n결과 %1줄 중 %2줄이 기록되었습니다.")
                   .arg(log_error->lines_requested())
                   .arg(log_error->lines_written());
    }
    if (const auto* file_error = dynamic_cast<const quillfen::FileError*>(&error)) {
        return DescribeFileError(*file_error);
    }
    // Such an error already carries its full text, as PaneTooLargeError does with the file's name,
    // so nothing is added.
    if (const auto* worded = dynamic_cast<const ErrorWithMessage*>(&error)) {
        return worded->message();
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return QCoreApplication::translate("ErrorText", "메모리가 부족합니다.");
    }
    return QCoreApplication::translate("ErrorText", "오류가 발생했습니다:\n") +
           QString::fromLocal8Bit(error.what());
}

QString DescribeErrorInWindow(const std::exception& error) {
    QString text = DescribeError(error);
    const auto* log_error = dynamic_cast<const quillfen::DailyLogError*>(&error);
    // Other log failures, and errors that do not come from the log, keep DescribeError's text
    // unchanged.
    if (log_error != nullptr &&
        (log_error->code() == quillfen::FileProblem::kHeldOpenByAnotherProgram ||
         log_error->code() == quillfen::FileProblem::kLockedByAnotherProgram)) {
        // The result stays in the result pane; a click compares and logs it again.
        text += QCoreApplication::translate(
            "ErrorText",
            "\n그 프로그램이 파일을 놓아 주면 왼쪽 창을 눌러 결과를 기록할 수 있습니다.");
    }
    return text;
}

QString DescribeErrorOnOneLine(const std::exception& error) {
    // Starts from DescribeError and not from the window's text, so the hint about clicking the
    // left pane stays out. Each line end becomes one space.
    QString text = DescribeError(error);
    text.replace(QStringLiteral(":\n"), QStringLiteral(": "));
    text.replace(QStringLiteral("\n("), QStringLiteral(" ("));
    text.replace(u'\n', u' ');
    return text;
}

// The program's exceptions; each carries the message the user is shown.
#pragma once

#include <QString>
#include <stdexcept>

class LokError : public std::runtime_error {
public:
    explicit LokError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Opening, reading or writing a file failed; the text names the file and the system's reason.
class FileError : public LokError {
    using LokError::LokError;
};

// The file was replaced, moved or removed by another program between two steps of one operation.
class FileReplacedError : public FileError {
    using FileError::FileError;
};

// The folder of a file cannot be reached: it has gone, or lies on a share or a drive that is not
// connected now.
class FolderUnreachableError : public FileError {
    using FileError::FileError;
};

// A file that was to be created exists already.
class FileExistsError : public FileError {
    using FileError::FileError;
};

// Any other failure of the operating system or a platform service (user name, printer).
class SystemError : public LokError {
    using LokError::LokError;
};

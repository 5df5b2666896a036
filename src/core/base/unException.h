#pragma once
// Internal errors of the engine: exceptions carrying a French message that
// the caller turns into a message box or a false result.
#include <QString>
#include <exception>

class EVeskError : public std::exception {
public:
    explicit EVeskError(const QString& message) : FMessage(message), FUtf8(message.toUtf8()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A text that cannot be converted to the value a setting needs (a colour).
class EConvertError : public EVeskError {
public:
    using EVeskError::EVeskError;
};

// A sum of amounts beyond what the money type holds: refused, never wrapped.
class EMoneyOverflow : public EVeskError {
public:
    using EVeskError::EVeskError;
};

// A file whose content is not what the program writes (or far too big to be
// one of its files): it is refused, never read as defaults or written over.
class EDamagedFile : public EVeskError {
public:
    EDamagedFile(const QString& path, const QString& message) : EVeskError(message), FPath(path) {}
    const QString& Path() const { return FPath; }

private:
    QString FPath;
};

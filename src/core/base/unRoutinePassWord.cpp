// Account passwords: Argon2id hashes for what we write, the old scrambled
// form still accepted so that accounts saved by older versions open.
#include "unRoutine.h"

#include <sodium.h>

#include <mutex>

namespace {
const QString HashPrefix = QStringLiteral("$argon2");
// Stored by an account without password.
const QString NoPassWordValue = QStringLiteral("QZTR73915");

// Runs sodium_init once per process, even across threads. Every later call returns the stored
// outcome, and callers refuse to hash or verify when it failed.
bool SodiumReady()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}
}

QString ScramblePassWord(const QString& clear)
{
    QString r = clear;
    for (int i = 0; i < r.size(); ++i)
        r[i] = QChar(char16_t(r.at(i).unicode() + i + 1));
    return r;
}

QString UnscramblePassWord(const QString& scrambled)
{
    QString r = scrambled;
    for (int i = 0; i < r.size(); ++i)
        r[i] = QChar(char16_t(r.at(i).unicode() - i - 1));
    return r;
}

// The text made by crypto_pwhash_str begins with this prefix, which sets it apart from the old
// scrambled form.
bool IsPassWordHash(const QString& stored) { return stored.startsWith(HashPrefix); }

QString EncodePassWord(const QString& clear)
{
    if (clear.isEmpty())
        return {};
    if (!SodiumReady())
        return {};
    const QByteArray utf8 = clear.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    // The library writes NUL-terminated ASCII text that holds the algorithm, its limits, the salt
    // and the hash.
    return QString::fromLatin1(out);
}

QString DecodePassWord(const QString& stored)
{
    if (stored == NoPassWordValue || IsPassWordHash(stored))
        return {};
    return UnscramblePassWord(stored);
}

bool CheckPassWord(const QString& typed, const QString& stored)
{
    // No password: only the empty text matches.
    if (stored.isEmpty() || stored == NoPassWordValue)
        return typed.isEmpty();
    if (IsPassWordHash(stored)) {
        if (!SodiumReady())
            return false;
        // Hash text is ASCII, so the Latin-1 conversion keeps it byte for byte.
        const QByteArray hash = stored.toLatin1();
        const QByteArray utf8 = typed.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
    }
    // For the old form, the typed text is scrambled and then compared, so case and every character
    // must match.
    return ScramblePassWord(typed) == stored;
}

/*
 * Output helpers shared by the command-line modes. Each line is written as UTF-8 with a newline:
 * results go to standard output, and refusals go to standard error with the "vesk : " prefix.
 */
#include "unCliText.h"

#include <cstdio>

void Out(const QString& line) { std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout); }

int Fail(int code, const QString& message)
{
    std::fputs((QStringLiteral("vesk : ") + message + QLatin1Char('\n')).toUtf8().constData(), stderr);
    return code;
}

QString Json(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// An empty string becomes the JSON null, not "".
QString JsonOrNull(const QString& s) { return s.isEmpty() ? QStringLiteral("null") : Json(s); }

#include "unStatement.h"

#include <algorithm>

QDate TStatement::EndDate() const
{
    if (PeriodEnd.isValid())
        return PeriodEnd;
    if (BalanceDate.isValid())
        return BalanceDate;
    QDate last;
    for (const TStatementOperation& op : Operations)
        if (op.Real && (!last.isValid() || op.Date > last))
            last = op.Date;
    return last;
}

int TStatement::RealCount() const
{
    int n = 0;
    for (const TStatementOperation& op : Operations)
        n += op.Real;
    return n;
}

namespace {

bool IsMask(QChar c) { return c == u'X' || c == u'*' || c == u'\u2022' || c == u'#'; }

// Upper case, without the spaces, dashes and dots people and banks put in.
QString Compact(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c.isSpace() || c == u'-' || c == u'.' || c == u'/' || c == u'_')
            continue;
        out += c == u'x' ? QChar(u'X') : c.toUpper();
    }
    return out;
}

} // namespace

bool SameNumber(const QString& a, const QString& b)
{
    const QString x = Compact(a), y = Compact(b);
    if (x.isEmpty() || y.isEmpty())
        return false;
    const bool maskedX = std::any_of(x.cbegin(), x.cend(), IsMask);
    const bool maskedY = std::any_of(y.cbegin(), y.cend(), IsMask);
    if (!maskedX && !maskedY)
        return x == y;
    // From the right, a masked character matching any digit; the shorter
    // side is the part the bank shows. At least four real digits must agree.
    const qsizetype n = std::min(x.size(), y.size());
    if (maskedX && maskedY && x.size() != y.size())
        return false;
    int agreed = 0;
    for (qsizetype k = 1; k <= n; ++k) {
        const QChar cx = x[x.size() - k], cy = y[y.size() - k];
        if (IsMask(cx) || IsMask(cy))
            continue;
        if (cx != cy)
            return false;
        ++agreed;
    }
    return agreed >= 4;
}

/*
 * Converts the 32-bit TColor value to and from its names, its text form and QColor. Names come
 * from one table searched in order in both directions. Text that is not a name is read as
 * hexadecimal after "$" or "0x", or else as a signed decimal. A value whose top byte is all ones
 * stands for a system colour indexed by its low byte, taken from the application's palette when
 * there is a GUI and otherwise from a fixed table; other values hold red, green and blue in their
 * low three bytes.
 */
#include "unColor.h"

#include "unException.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <limits>

namespace {

struct TColorName {
    TColor color;
    const char* name;
};

// The runtime's list of named colours, in its order.
constexpr std::array<TColorName, 52> kColorNames{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
}};

// Classic desktop scheme as 0xRRGGBB, by system index (used without a GUI).
constexpr std::array<quint32, 31> kSystemRgb{{
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
}};

// Only a QGuiApplication has a palette. Without one, and for any index not mapped below, it
// returns false and the caller falls back to kSystemRgb.
bool PaletteColor(int index, QColor& out)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QPalette pal = QGuiApplication::palette();
    QPalette::ColorRole role;
    switch (index) {
    case 5: role = QPalette::Base; break;
    case 8: role = QPalette::Text; break;
    case 13: case 29: role = QPalette::Highlight; break;
    case 14: role = QPalette::HighlightedText; break;
    case 4: case 15: case 30: role = QPalette::Button; break;
    case 7: case 18: role = QPalette::ButtonText; break;
    case 16: role = QPalette::Mid; break;
    case 20: role = QPalette::Light; break;
    case 21: role = QPalette::Shadow; break;
    case 22: role = QPalette::Midlight; break;
    case 23: role = QPalette::ToolTipText; break;
    case 24: role = QPalette::ToolTipBase; break;
    case 26: role = QPalette::Link; break;
    // This index takes the Text colour of the Disabled group rather than the active one.
    case 17: out = pal.color(QPalette::Disabled, QPalette::Text); return true;
    default: return false;
    }
    out = pal.color(role);
    return true;
}

} // namespace

bool ColorToIdent(TColor color, QString& name)
{
    // Linear search in table order; the first entry holding the value gives the name.
    for (const TColorName& c : kColorNames)
        if (c.color == color) {
            name = QLatin1String(c.name);
            return true;
        }
    return false;
}

bool IdentToColor(const QString& name, TColor& color)
{
    // Names match case-insensitively, so "CLRED" gives clRed as well.
    for (const TColorName& c : kColorNames)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            color = c.color;
            return true;
        }
    return false;
}

QString ColorToString(TColor color)
{
    QString name;
    if (ColorToIdent(color, name))
        return name;
    // A value with no name is written as "$" and eight upper-case hex digits, zero-padded, which
    // StringToColor reads back.
    return QLatin1Char('$') + QStringLiteral("%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString& text)
{
    const QString t = text.trimmed();
    TColor color;
    if (IdentToColor(t, color))
        return color;
    bool ok = false;
    qint64 v = 0;
    // Both hex forms go through toUInt and so accept at most 32 bits. Decimal text may go down to
    // the qint32 minimum or up to the quint32 maximum; either way the low 32 bits become the
    // colour, so -1 and 4294967295 give the same value.
    if (t.startsWith(QLatin1Char('$')))
        v = qint64(t.mid(1).toUInt(&ok, 16));
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = qint64(t.mid(2).toUInt(&ok, 16));
    else {
        v = t.toLongLong(&ok, 10);
        ok = ok && v >= std::numeric_limits<qint32>::min() && v <= qint64(std::numeric_limits<quint32>::max());
    }
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' n'est pas une couleur correcte").arg(text));
    return TColor(quint32(v));
}

QColor ColorToQColor(TColor color)
{
    // clNone and clDefault both map to an invalid QColor.
    if (color == clNone || color == clDefault)
        return {};
    const quint32 c = quint32(color);
    if ((c & 0xFF000000u) == 0xFF000000u) {
        const int index = int(c & 0xFF);
        QColor out;
        if (PaletteColor(index, out))
            return out;
        // Without a palette entry, indexes inside kSystemRgb use the table and any larger index
        // gives black.
        return index < int(kSystemRgb.size()) ? QColor::fromRgb(kSystemRgb[size_t(index)]) : QColor(Qt::black);
    }
    // The low byte is red and the third byte blue: 0x00332211 gives red 0x11, green 0x22, blue
    // 0x33.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& color)
{
    if (!color.isValid())
        return clNone;
    const QColor rgb = color.toRgb();
    // Alpha is dropped, and for a valid colour the top byte stays zero, so the result is never
    // read back as a system colour.
    return TColor(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

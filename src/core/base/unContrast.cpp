#include "unContrast.h"

#include <QtMath>

namespace {
double Channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Lightness moved step by step towards white (or black) until the text
// reads on `back`; the extreme when no step is enough.
QColor TextOn(const QColor& fore, const QColor& back)
{
    if (ContrastRatio(fore, back) >= KMinTextContrast)
        return fore;
    const bool lighten = IsDarkBase(back);
    float h, s, l, a;
    fore.getHslF(&h, &s, &l, &a);
    for (int i = 1; i <= 20; ++i) {
        const float nl = lighten ? l + (1.0f - l) * i / 20.0f : l - l * i / 20.0f;
        const QColor c = QColor::fromHslF(h, s, nl, a);
        if (ContrastRatio(c, back) >= KMinTextContrast)
            return c;
    }
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}
} // namespace

double RelativeLuminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) + 0.0722 * Channel(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

bool IsDarkBase(const QColor& base)
{
    // Black text and white text read equally well at about 0.18.
    return base.isValid() && RelativeLuminance(base) < 0.18;
}

QColor ReadableBackground(const QColor& back, const QColor& base)
{
    if (!back.isValid() || !IsDarkBase(base))
        return back;
    // Lightness turned over into a narrow band just above the base: white
    // is the base, greys a shade lighter; colours keep their hue, tempered,
    // so that the rows stay apart.
    float h, s, l, a;
    back.toHsl().getHslF(&h, &s, &l, &a);
    float bh, bs, bl, ba;
    base.toHsl().getHslF(&bh, &bs, &bl, &ba);
    if (s < 0.05f)
        return QColor::fromHslF(bh, bs, qMin(1.0f, bl + (1.0f - l) * 0.14f), a);
    return QColor::fromHslF(h, qMin(s, 0.6f), qMin(1.0f, bl + 0.08f + (1.0f - l) * 0.10f), a);
}

TRowColours ReadableRowColours(const QColor& back, const QColor& fore, const QColor& base)
{
    if (!IsDarkBase(base))
        return {back, fore};
    TRowColours r;
    r.Back = ReadableBackground(back, base);
    const QColor under = r.Back.isValid() ? r.Back : base;
    r.Fore = fore.isValid() ? TextOn(fore, under) : fore;
    return r;
}

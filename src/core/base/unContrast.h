#pragma once
// Row colours kept readable on a dark desktop palette: the settings hold
// colours chosen against a white grid (pale yellow, pale green, clWhite), and
// with a dark palette the text turns light. Colours are left as configured on
// a light palette.
#include <QColor>

// WCAG relative luminance (0 black to 1 white) and contrast ratio (1 to 21).
double RelativeLuminance(const QColor& c);
double ContrastRatio(const QColor& a, const QColor& b);

// A palette whose base (the grids' background) is dark.
bool IsDarkBase(const QColor& base);

// Smallest contrast between a row's text and its background once adjusted
// (the WCAG level for normal text).
constexpr double KMinTextContrast = 4.5;

struct TRowColours {
    QColor Back;
    QColor Fore;
};

// The configured background and text of a row against the palette's base:
// on a dark base the background keeps its hue but goes dark (white becomes
// the base itself) and the text is lightened until it reads; on a light base
// both come back as given. An invalid colour (none configured) stays invalid.
TRowColours ReadableRowColours(const QColor& back, const QColor& fore, const QColor& base);
// The background alone (the account's grid colour).
QColor ReadableBackground(const QColor& back, const QColor& base);

#pragma once

#include <QLocale>
#include <QString>

// Float-to-text conversions in the platform's "general" and "fixed" styles.
// The locale only supplies the decimal separator; the minus sign is always "-"
// and no group separators are written.

// General form: at most `precision` significant digits (15 by default), no
// trailing zeros and no trailing decimal separator (0 gives "0", -2.3 gives
// "-2.3", 12 gives "12"). Fixed notation is used while the number has at most
// `precision` integer digits and is at least 0.0001 in magnitude; otherwise
// scientific notation with a bare exponent ("1E20", "1.5E-7").
// NaN and infinities give "NAN", "INF" and "-INF".
QString FloatToStr(double value, const QLocale &locale = QLocale(), int precision = 15);

// Fixed form: the value rounded to `precision` significant digits and to at most
// `digits` decimals, then shown with exactly `digits` decimals (0.4 with
// precision 3 and 2 digits gives "0.40", 1.255 gives "1.26" or "1.25" as the
// binary value falls). A number with more integer digits than `precision` falls
// back to scientific notation.
QString FloatToStrFixed(double value, int precision, int digits,
                        const QLocale &locale = QLocale());

// Fonts and colours of the component model as Qt shows them. Font names of
// the forms ("宋体", "SimSun", "Tahoma") go through fontconfig to installed
// faces; Chinese text always has a CJK face behind it, simplified or
// traditional by the font's character set.
#pragma once
#include "platform/vcl/Graphics.h"
#include <QColor>
#include <QFont>
#include <QStringList>

namespace kv::qt {

QColor ToQColor(TColor c);
QString ToQString(const std::string& utf8);
std::string FromQString(const QString& s);

// The families a font resolves to, in fallback order; cached per name and charset.
QStringList FontFamilies(const std::string& name, TFontCharset charset);
// The CJK face for a character set: traditional for Big5, simplified otherwise.
QString CjkFamily(TFontCharset charset);
QFont ToQFont(const TFont& font);

} // namespace kv::qt

#pragma once

#include <QImage>

namespace branding {

// Size of the logo picture control of the header strip.
constexpr int logoWidth = 160;
constexpr int logoHeight = 24;

// The logo picture of a branding variant, painted at run time: the PELKO word mark with a
// gloss arc, in the colours that suit the variant's banner (light on the blue banner of
// variant 5, dark on the white ones). Variant 0 has no picture (null image).
QImage LogoImage(int variant);

} // namespace branding

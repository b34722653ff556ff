#pragma once
// The forms' unit of measure: twips, 15 to a pixel at the 96 dpi they were laid out for.
inline constexpr int kTwipsPerPixel = 15;

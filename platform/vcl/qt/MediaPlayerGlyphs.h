#pragma once
// The glyphs of the media buttons: play a right-pointing triangle, pause two
// upright bars, stop a square, and the rest in the same manner. Each comes in
// three looks: disabled (a hollow grey outline), enabled (solid black) and
// enabled in colour (play green, pause yellow, stop red).

#include "platform/vcl/components/Types.h"

class QPainter;
class QRect;

namespace vcl {

enum class GlyphLook { Disabled, Black, Colored };

// Draws the glyph of `button` centred in `face`.
void DrawMediaGlyph(QPainter& p, TMPBtnType button, const QRect& face, GlyphLook look);

} // namespace vcl

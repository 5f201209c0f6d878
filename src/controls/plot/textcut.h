#pragma once

#include <QImage>
#include <QRegion>

// Cutting a large text back from what stands on it, so that nothing of a
// letter is left that reads as a stray mark: no thin strip of a stroke beside
// a cut, only parts solid enough to read as the letter's own.
namespace textcut {

// Clears from `layer` (alpha-premultiplied ARGB, in its own pixels) every
// pixel inside `cuts`; then, within `reach` pixels of them, every inked pixel
// (alpha above zero) that no solid `thickness` x `thickness` square of inked
// pixels covers; then every piece of inked pixels (touching at a side or a
// corner) reaching that near that has fewer than `crumb` pixels.
void CutOut(QImage &layer, const QRegion &cuts, int thickness, int reach, int crumb);

} // namespace textcut

#pragma once

// The frame's ways of arranging its child windows beyond what the multiple-document area offers
// (cascade and even tiling): strips side by side, strips one below the other, and a row of the
// minimised windows along the bottom edge.

class QMdiArea;

namespace ravelin {

// Every child that is not minimised gets a full-height strip of equal width, left to right in
// creation order. A maximised child is restored first so that the strips show.
void arrangeSideBySide(QMdiArea& area);
// Every child that is not minimised gets a full-width strip of equal height, top to bottom.
void arrangeOneBelowOther(QMdiArea& area);
// Lines the minimised children up along the bottom edge, left to right, wrapping upwards when a
// row is full.
void arrangeIcons(QMdiArea& area);

} // namespace ravelin

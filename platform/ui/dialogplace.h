#pragma once
// Where the programs' own dialogs open: left to itself a window manager may put a dialog in
// the screen's corner (openbox does so with one it cannot place by its parent).
class QDialog;

// Over its window, or the middle of the screen when it has none or its window is not on
// the screen yet; always within the screen's free area. Placed again once shown, as a box
// takes its final size only then, and once framed. Call before exec().
void PlaceInMiddle(QDialog& dialog);

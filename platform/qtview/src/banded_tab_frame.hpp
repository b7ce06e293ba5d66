#pragma once
// Qt blends a translucent line that crosses more than 96 rows of pixels on its
// global thread pool. The inner line of a tab frame is such a line down both
// sides of the sheet: each paint of the menu woke pool threads, and the first
// one started them, for nanoseconds of work (0.8 ms of the menu's first paint).
// Drawn in bands short enough to be blended on the GUI thread, each pixel once,
// the frame looks the same.
class QTabWidget;

namespace qtview {

// The tab widget's frame is drawn in bands from now on; all else as before.
void drawFrameInBands(QTabWidget& tabs);

}  // namespace qtview

// Keys as a shop's scanner sends them: to whatever widget has the focus at
// that moment, the window's events (timers, queued calls) run between the
// keys, so that a scan that leaves the focus elsewhere loses the next one as
// it does at the counter. The window tests that use it also run on a real X
// server under a window manager (tests/CMakeLists.txt).
#pragma once

#include <QString>

class QWidget;

namespace testing_support {

// A window shown as its opener shows it and active on the screen, the focus
// where the window puts it.
void showActive(QWidget* window);
// A code read by a scanner: its characters and the Enter after them, each
// a key pressed on the widget that has the focus then (a key with no focus
// anywhere is lost), then a moment for what the scan set going.
void scanAsScanner(const QString& code);
// A document window shown active with the focus in its barcode box, three
// codes scanned into it as a scanner sends them (6901, 6901, 6902), and the
// focus still in the box after them. What the entry holds is the caller's
// to check.
void scanThreeIntoDocument(QWidget* window, QWidget* barcodeBox);

}  // namespace testing_support

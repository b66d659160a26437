#pragma once

// The platform a GUI application of pelko-cli (a certificate's text needs the fonts) uses
// without a display (headless_unix.cpp, headless_win.cpp).

namespace cli {

// Linux: the offscreen platform, unless QT_QPA_PLATFORM names another. Windows: its own
// platform, which lays out text without a window; nothing to choose.
void ChooseHeadlessPlatform();

} // namespace cli

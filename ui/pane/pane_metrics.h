#pragma once

// The space between a pane's frame and its text, as text boxes keep it.
inline constexpr int kPaneMargin = 4;

#pragma once

// The scale at which the scene is shown so that it fits into the screen's
// available area: 1 when the scene fits (it is never enlarged), else the
// largest factor below 1 at which both its width and its height fit, so its
// aspect is kept. An unknown area (a side of 0 or less, as before a screen is
// known) leaves the scene at 1. Sizes are in logical pixels.
double sceneFitScale(double sceneWidth, double sceneHeight, double availableWidth, double availableHeight);

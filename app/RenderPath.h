#pragma once

// Chooses how Qt Quick draws the scene, before any window exists.
//
// Default: Qt Quick's software renderer. Measured with r7startbench under
// Xvfb (no GPU, the case of most machines this runs on without a desktop
// GPU driver, and of every virtual machine): the OpenGL path loads Mesa's
// software rasteriser (libLLVM + swrast, about 65 MB resident) and shows the
// first frame later, while the software renderer draws the same translucent
// window with a fraction of the CPU, since it repaints only what changed
// (shell scene: 80 vs 170 MB at 2 s, first frame 137 vs 365 ms, the opening
// animation 16 % vs 106 % of a core).
//
// Qt's own variables still select the other path: QT_QUICK_BACKEND=rhi (or
// QSG_RHI_BACKEND=opengl) gives the hardware-accelerated renderer; when
// either is set, the choice is left to Qt.
void chooseRenderPath();

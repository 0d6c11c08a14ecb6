#pragma once

#include <QString>

// What the user is told, once per start, when the keyboard is on the bus but
// its HID nodes cannot be opened (no udev rule, so they belong to root): the
// shipped rule and the commands that install it.
QString accessNoticeTitle();
QString accessNoticeText();

// Shows the notice (a warning box with the two texts above).
void showAccessNotice();

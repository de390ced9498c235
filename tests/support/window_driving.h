// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QString>

#include <array>

class MainWindow;

// One solid colour per slot, far enough apart to be told apart on a rasterised page.
inline const std::array<QColor, 8> kSlotColours{
    QColor(220, 0, 0),   QColor(0, 170, 0),   QColor(0, 0, 220),     QColor(0, 180, 180),
    QColor(200, 0, 200), QColor(200, 200, 0), QColor(110, 110, 110), QColor(240, 130, 0)};

// Opens the folder in the browser and clicks the file in File1 as a user would;
// true when the file is then selected.
bool ClickFile(MainWindow& window, const QString& folder, const QString& name);

// Puts a solid picture of its slot's colour, from a real JPEG written to the folder,
// into every visible slot: a click on the file, then on the slot.
void FillSlotsWithColours(MainWindow& window, const QString& folder);

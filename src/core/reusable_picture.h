// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

#include <memory>

// One decoder buffer of a camera's size, handed from decode to decode while a batch
// of print pictures is being made: making and clearing the pages of a fresh one
// costs about a sixth of the decode itself. Dropped once no batch is running, so
// that an idle program does not keep it. Every function may be called from any thread.
namespace reusable_picture {

// The buffer held, now the caller's; null when none is.
QImage Take();
// Kept for the next decode while a batch runs and nobody else shares it.
void Give(QImage picture);
// Held by each job of a batch, from when it is queued until it has run or been dropped.
std::shared_ptr<void> BatchRunning();

}  // namespace reusable_picture

// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor() {
  // Without a GUI application (command-line tools, benchmarks) there is no pointer.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_active = true;
  }
}

BusyCursor::~BusyCursor() {
  if (m_active) QGuiApplication::restoreOverrideCursor();
}

// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_driving.h"

#include "app/main_window.h"
#include "intake/file_browser.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

bool ClickFile(MainWindow& window, const QString& folder, const QString& name) {
  window.Browser().OpenFolder(folder);
  auto* list = window.findChild<QListWidget*>(QStringLiteral("File1"));
  const auto found = list->findItems(name, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  // Item rectangles are in viewport coordinates, so without this scroll a row further down would
  // have its centre outside the viewport and the click would miss it.
  list->scrollToItem(found.first());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(found.first()).center());
  return found.first()->isSelected();
}

void FillSlotsWithColours(MainWindow& window, const QString& folder) {
  for (int i = 0; i < kSlots; ++i) {
    // Skipped slots still use up their index: with slot 1 hidden, slot 2 still gets colour 2 and
    // 写真2.jpg.
    if (!window.Page().SlotAt(i).visible) continue;
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(kSlotColours[size_t(i)]);
    const QString name = QStringLiteral("写真%1.jpg").arg(i);
    // A failing QVERIFY returns from this helper only: later slots stay unfilled and the calling
    // test runs on unless it checks for the failure.
    QVERIFY(image.save(QDir(folder).filePath(name), "JPEG", 95));
    QVERIFY(ClickFile(window, folder, name));
    QTest::mouseClick(window.SlotButton(i), Qt::LeftButton);
    QVERIFY(window.SlotButton(i)->text().endsWith(name));
  }
}

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "print/module/printing_interface.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// A CUPS queue asked through the printing module, which is loaded with the first
// question; when it cannot be, every question fails with the reason.
class CupsSpooler final : public QueueSpooler {
 public:
  explicit CupsSpooler(QString queue);
  ~CupsSpooler() override;

  QString Refusal() override;
  QByteArray Ppd(QString* silent = nullptr) override;
  QStringList LoadedMedia() override;
  QString Submit(const QList<QByteArray>& pdf, const QString& title, const JobOptions& options,
                 QString* notice = nullptr, int* job = nullptr) override;
  QString Follow(int job, QString* notice, const std::atomic<bool>& stop) override;

 private:
  // The module's queue; null, with the reason, without the module.
  QueueSpooler* Module(QString* why);

  QString m_queue;
  std::unique_ptr<QueueSpooler> m_module;
};

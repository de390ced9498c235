// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSize>
#include <QSizeF>
#include <QString>

// The queue options a job is sent with, as name and value.
using JobOptions = QList<QPair<QByteArray, QByteArray>>;

// How long the scheduler may go without answering before a question gives up.
constexpr int kSchedulerTimeoutMs = 3000;

inline const QString kSpoolerSilentMessage = QStringLiteral("スプーラー（CUPS）が応答しません。");
inline const QString kQueueStoppedMessage =
    QStringLiteral("プリンタ「%1」は停止中です。ジョブは保留されています。");
inline const QString kJobHeldMessage =
    QStringLiteral("プリンタ「%1」はジョブを保留しています。印刷はまだ始まりません。");

// What libcups and qpdf do for the program. They live in a module of their own,
// loaded the first time a job or an export needs them, so that start-up maps neither
// them nor the libraries they bring.
class PrintingLibraries {
 public:
  // Raised whenever a function changes, so that a stale module is refused.
  static constexpr int kVersion = 2;
  static constexpr char kModuleFile[] = "libzunela_printing.so";
  static constexpr char kEntry[] = "ZunelaPrintingLibraries";
  using Entry = PrintingLibraries* (*)(int version);

  virtual QString QueueRefusal(const QString& queue) = 0;
  // The queue's PPD; empty without one. `silent` is set when the scheduler stopped
  // answering while it was sent: then nothing else it is asked will be answered.
  virtual QByteArray QueuePpd(const QString& queue, QString* silent) = 0;
  virtual QString SubmitJob(const QString& queue, const QList<QByteArray>& pdf,
                            const QString& title, const JobOptions& options, QString* notice) = 0;
  // The engine's PDF `base` with an update appended that gives each picture stand-in
  // its JPEG data and, for a page size in points, every page that size.
  virtual bool AppendPictures(const QByteArray& base, const QString& name,
                              const QList<QByteArray>& jpegs, const QList<QSize>& sizes,
                              QSizeF pagePt, QList<QByteArray>* pdf, QString* why) = 0;
  // The PDF file rewritten with every page of exactly that paper and viewers asked not
  // to scale it.
  virtual bool ExactPaperPdf(const QString& source, QSizeF paperMm, QByteArray* bytes,
                             QString* why) = 0;

 protected:
  ~PrintingLibraries() = default;
};

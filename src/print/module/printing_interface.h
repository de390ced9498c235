// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// The queue options a job is sent with, as name and value.
using JobOptions = QList<QPair<QByteArray, QByteArray>>;

// How long the scheduler may go without answering before a question gives up.
constexpr int kSchedulerTimeoutMs = 3000;
// How long a job is followed once the scheduler has it.
constexpr int kJobFollowMs = 5000;

inline const QString kSpoolerSilentMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "スプーラー（CUPS）が応答しません。"));
inline const QString kQueueStoppedMessage = QStringLiteral(
    QT_TRANSLATE_NOOP("zunela", "プリンタ「%1」は停止中です。ジョブは保留されています。"));
inline const QString kJobHeldMessage = QStringLiteral(QT_TRANSLATE_NOOP(
    "zunela", "プリンタ「%1」はジョブを保留しています。印刷はまだ始まりません。"));

// A CUPS queue as the program asks it. Each question runs on a connection and a
// thread of its own, so that a stopped or frozen scheduler costs a few seconds and
// never the window: the caller's events go on meanwhile.
class QueueSpooler {
 public:
  virtual ~QueueSpooler() = default;

  // Before a job: empty when the queue is there and takes jobs, otherwise why not.
  virtual QString Refusal() = 0;
  // The queue's PPD as the scheduler keeps it; empty when it has none or does not
  // answer, and then `silent` says so: nothing else it is asked will be answered.
  virtual QByteArray Ppd(QString* silent = nullptr) = 0;
  // Hands the PDF (its pieces in order) to the queue as one job: empty once the
  // scheduler holds it, otherwise the spooler's reason. A job the queue keeps
  // without printing (stopped, or holding jobs) is accepted; `notice` then says so.
  // `job` is the scheduler's number for a job it took to print now, else 0.
  virtual QString Submit(const QList<QByteArray>& pdf, const QString& title,
                         const JobOptions& options, QString* notice = nullptr,
                         int* job = nullptr) = 0;
  // What the job and its printer say for up to kJobFollowMs after Submit: empty
  // while all is well, otherwise why the job does not print; a supply running low
  // goes to `notice`. Blocks, so it is called off the window's thread; `stop` set
  // ends it within moments, telling nothing.
  virtual QString Follow(int job, QString* notice, const std::atomic<bool>& stop) = 0;
  // The papers loaded in the network printer behind the queue, as it says over IPP
  // (media-ready and media-col-ready, PWG names such as "iso_a4_210x297mm"); empty
  // when the queue's printer is no IPP printer, does not answer or does not say.
  virtual QStringList LoadedMedia() = 0;
};

// What libcups and qpdf do for the program. They live in a module of their own,
// loaded the first time a job or an export needs them, so that start-up maps neither
// them nor the libraries they bring.
class PrintingLibraries {
 public:
  // Raised whenever a function changes, so that a stale module is refused.
  static constexpr int kVersion = 4;
  static constexpr char kModuleFile[] = "libzunela_printing.so";
  static constexpr char kEntry[] = "ZunelaPrintingLibraries";
  using Entry = PrintingLibraries* (*)(int version);

  virtual std::unique_ptr<QueueSpooler> Queue(const QString& queue) = 0;
  // The engine's PDF `base` with an update appended that gives each picture stand-in
  // its JPEG data and, for a page size in points, every page that size.
  virtual bool AppendPictures(const QByteArray& base, const QString& name,
                              const QList<QByteArray>& jpegs, const QList<QSize>& sizes,
                              QSizeF pagePt, QList<QByteArray>* pdf, QString* why) = 0;
  // The PDF (its pieces in order, `name` for messages) rewritten with every page of
  // exactly that paper, keeping the top edge the content was laid out from, and
  // viewers asked not to scale it.
  virtual bool ExactPaperPdf(const QList<QByteArray>& pdf, const QString& name, QSizeF paperMm,
                             QByteArray* bytes, QString* why) = 0;

 protected:
  ~PrintingLibraries() = default;
};

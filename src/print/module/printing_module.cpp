// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/module/cups_queue.h"
#include "print/module/printing_interface.h"
#include "print/module/qpdf_edits.h"

namespace {

class PrintingModule final : public PrintingLibraries {
 public:
  QString QueueRefusal(const QString& queue) override { return CupsQueue(queue).Refusal(); }
  QByteArray QueuePpd(const QString& queue, QString* silent) override {
    return CupsQueue(queue).Ppd(silent);
  }
  QString SubmitJob(const QString& queue, const QList<QByteArray>& pdf, const QString& title,
                    const JobOptions& options, QString* notice) override {
    return CupsQueue(queue).Submit(pdf, title, options, notice);
  }
  bool AppendPictures(const QByteArray& base, const QString& name, const QList<QByteArray>& jpegs,
                      const QList<QSize>& sizes, QSizeF pagePt, QList<QByteArray>* pdf,
                      QString* why) override {
    return AppendPictureData(base, name, jpegs, sizes, pagePt, pdf, why);
  }
  bool ExactPaperPdf(const QString& source, QSizeF paperMm, QByteArray* bytes,
                     QString* why) override {
    return ::ExactPaperPdf(source, paperMm, bytes, why);
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) PrintingLibraries* ZunelaPrintingLibraries(
    int version) {
  static PrintingModule module;
  return version == PrintingLibraries::kVersion ? &module : nullptr;
}

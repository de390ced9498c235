// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/module/cups_queue.h"
#include "print/module/printing_interface.h"
#include "print/module/qpdf_edits.h"

namespace {

// Forwards each call of the module's interface to CupsQueue or the qpdf edits, and hands out the
// object doing so through one C entry point, which a caller must ask first.
class PrintingModule final : public PrintingLibraries {
 public:
  std::unique_ptr<QueueSpooler> Queue(const QString& queue) override {
    return std::make_unique<CupsQueue>(queue);
  }
  bool AppendPictures(const QByteArray& base, const QString& name, const QList<QByteArray>& jpegs,
                      const QList<QSize>& sizes, QSizeF pagePt, QList<QByteArray>* pdf,
                      QString* why) override {
    return AppendPictureData(base, name, jpegs, sizes, pagePt, pdf, why);
  }
  bool ExactPaperPdf(const QList<QByteArray>& pdf, const QString& name, QSizeF paperMm,
                     QByteArray* bytes, QString* why) override {
    // Without the leading :: the name would mean this member, not the free function.
    return ::ExactPaperPdf(pdf, name, paperMm, bytes, why);
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) PrintingLibraries* ZunelaPrintingLibraries(
    int version) {
  // Built on the first call and kept by the module: the caller never deletes it.
  static PrintingModule module;
  return version == PrintingLibraries::kVersion ? &module : nullptr;
}
